#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// The actions bound to a widget (a button's click, a slider's change). Game code and the
// desktop view bind them: a function (Add returns an id for Remove) or a method of an object
// (removed by the same pair, most recent first). Invoking runs over a copy of the list, so an
// action that removes itself or adds another takes effect from the next invocation.
// Copying a widget (a template copy) copies no actions: they point at the original's owners.
template <typename... Args>
class ActionList {
 public:
  using Id = uint64_t;
  using Function = std::function<void(Args...)>;

  ActionList() = default;
  ActionList(const ActionList&) {}
  ActionList& operator=(const ActionList&) = delete;

  Id Add(Function action) {
    const Id id = m_nextId++;
    m_actions.push_back({id, nullptr, {}, std::move(action)});
    return id;
  }
  template <typename C>
  void Add(C* owner, void (C::*method)(Args...)) {
    m_actions.push_back(
        {m_nextId++, owner, Bytes(method), [owner, method](Args... a) { (owner->*method)(a...); }});
  }
  void Remove(Id id) {
    std::erase_if(m_actions, [id](const Entry& e) { return e.id == id; });
  }
  template <typename C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    const auto bytes = Bytes(method);
    for (size_t i = m_actions.size(); i-- > 0;) {
      if (m_actions[i].owner == owner && m_actions[i].method == bytes) {
        m_actions.erase(m_actions.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }
  void Clear() { m_actions.clear(); }
  size_t count() const { return m_actions.size(); }

  template <typename... CallArgs>
  void Invoke(CallArgs&&... args) const {
    if (m_actions.empty()) return;
    const std::vector<Entry> snapshot = m_actions;
    for (const Entry& e : snapshot) e.action(args...);
  }

 private:
  static constexpr size_t kMethodBytes = 16;
  using MethodBytes = std::array<unsigned char, kMethodBytes>;

  struct Entry {
    Id id;
    const void* owner;  // null for plain functions
    MethodBytes method;
    Function action;
  };

  template <typename M>
  static MethodBytes Bytes(M method) {
    static_assert(sizeof(M) <= kMethodBytes, "member function pointer too large");
    MethodBytes b{};
    std::memcpy(b.data(), &method, sizeof(M));
    return b;
  }

  std::vector<Entry> m_actions;
  Id m_nextId = 1;
};

}  // namespace engine
