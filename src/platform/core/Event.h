#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Every event registers itself here so that a test fixture can check that no bindings leak.
class EventBase {
 public:
  EventBase();
  virtual ~EventBase();
  EventBase(const EventBase&) = delete;
  EventBase& operator=(const EventBase&) = delete;

  virtual size_t BindingCount() const = 0;
  virtual void Clear() = 0;

  // Sum of the bindings of every live event.
  static size_t TotalBindings();
  // Drops every binding of every event (between tests).
  static void ClearAll();
};

// A typed event: a list of (owner, method) bindings called in the order added. Raising iterates
// a snapshot: bindings added or removed during a raise take effect from the next raise. The
// snapshot is shared, not copied, so a raise allocates nothing; only changes made while a raise
// is running copy the list.
template <typename... Args>
class Event final : public EventBase {
 public:
  template <typename C>
  void Add(C* owner, void (C::*method)(Args...)) {
    Mutable().push_back(MakeBinding(owner, method));
  }
  void Add(void (*function)(Args...)) { Mutable().push_back(MakeBinding(function)); }

  template <typename C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    RemoveBinding(MakeBinding(owner, method));
  }
  void Remove(void (*function)(Args...)) { RemoveBinding(MakeBinding(function)); }

  template <typename... CallArgs>
  void Raise(CallArgs&&... args) {
    if (!m_bindings || m_bindings->empty()) return;
    const std::shared_ptr<const List> snapshot = m_bindings;
    for (const Binding& b : *snapshot) b.thunk(b, args...);
  }

  size_t BindingCount() const override { return m_bindings ? m_bindings->size() : 0; }
  void Clear() override { m_bindings.reset(); }

 private:
  struct Binding;
  using Thunk = void (*)(const Binding&, Args...);
  using List = std::vector<Binding>;
  static constexpr size_t kMethodBytes = 16;

  struct Binding {
    void* owner;
    Thunk thunk;
    std::array<unsigned char, kMethodBytes> method;
    bool operator==(const Binding& o) const {
      return owner == o.owner && thunk == o.thunk && method == o.method;
    }
  };

  template <typename C>
  static Binding MakeBinding(C* owner, void (C::*method)(Args...)) {
    using Method = void (C::*)(Args...);
    static_assert(sizeof(Method) <= kMethodBytes, "member function pointer too large");
    Binding b{owner, &CallMethod<C>, {}};
    std::memcpy(b.method.data(), &method, sizeof(Method));
    return b;
  }
  static Binding MakeBinding(void (*function)(Args...)) {
    Binding b{nullptr, &CallFunction, {}};
    std::memcpy(b.method.data(), &function, sizeof(function));
    return b;
  }

  template <typename C>
  static void CallMethod(const Binding& b, Args... args) {
    void (C::*method)(Args...);
    std::memcpy(&method, b.method.data(), sizeof(method));
    (static_cast<C*>(b.owner)->*method)(args...);
  }
  static void CallFunction(const Binding& b, Args... args) {
    void (*function)(Args...);
    std::memcpy(&function, b.method.data(), sizeof(function));
    function(args...);
  }

  // The list to change: a private copy when a raise still holds the current one.
  List& Mutable() {
    if (!m_bindings) {
      m_bindings = std::make_shared<List>();
    } else if (m_bindings.use_count() > 1) {
      m_bindings = std::make_shared<List>(*m_bindings);
    }
    return *m_bindings;
  }

  void RemoveBinding(const Binding& b) {
    if (!m_bindings) return;
    for (size_t i = m_bindings->size(); i-- > 0;) {
      if ((*m_bindings)[i] == b) {
        List& list = Mutable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  std::shared_ptr<List> m_bindings;
};

}  // namespace engine
