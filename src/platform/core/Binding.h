#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

// Something to call: a method of an owner, a plain function, or any other callable. When the
// owner is an engine Object (a component, a game object) the delegate holds a weak handle to
// it and does nothing once the owner is gone, so a binding can never reach a removed object.
template <typename... Args>
class Delegate {
 public:
  Delegate() = default;

  template <typename C>
  Delegate(C* owner, void (C::*method)(Args...)) : m_owner(owner), m_thunk(&CallMethod<C>) {
    static_assert(sizeof(method) <= kMethodBytes, "member function pointer too large");
    std::memcpy(m_method.data(), &method, sizeof(method));
    if constexpr (std::is_base_of_v<Object, C>) {
      m_ownerHandle = static_cast<Object*>(owner);
      m_tracksOwner = true;
    }
  }

  // NOLINTNEXTLINE(google-explicit-constructor): a function passes as a delegate
  Delegate(void (*function)(Args...)) : m_thunk(&CallFunction) {
    std::memcpy(m_method.data(), &function, sizeof(function));
  }

  // Any other callable (a lambda). Such a delegate equals only its own copies. Implicit, so a
  // lambda passes as a delegate; the constraint keeps it off copies and moves.
  template <typename F>
  requires(std::is_invocable_v<F&, Args...> && !std::is_same_v<std::decay_t<F>, Delegate>)
      // NOLINTNEXTLINE(google-explicit-constructor,bugprone-forwarding-reference-overload)
      Delegate(F&& callable)
      : m_thunk(&CallCallable),
        m_callable(
            std::make_shared<const std::function<void(Args...)>>(std::forward<F>(callable))) {}

  explicit operator bool() const { return m_thunk != nullptr; }

  // False once an engine Object owner is gone; always true for other owners and callables.
  bool OwnerAlive() const { return !m_tracksOwner || m_ownerHandle; }

  template <typename... CallArgs>
  void operator()(CallArgs&&... args) const {
    if (m_thunk && OwnerAlive()) m_thunk(*this, std::forward<CallArgs>(args)...);
  }

  // The same owner and method (or function); callables compare by identity.
  bool operator==(const Delegate& o) const {
    return m_owner == o.m_owner && m_thunk == o.m_thunk && m_method == o.m_method &&
           m_callable == o.m_callable;
  }

 private:
  using Thunk = void (*)(const Delegate&, Args...);
  static constexpr size_t kMethodBytes = 16;

  template <typename C>
  static void CallMethod(const Delegate& d, Args... args) {
    void (C::*method)(Args...);
    std::memcpy(&method, d.m_method.data(), sizeof(method));
    (static_cast<C*>(d.m_owner)->*method)(std::forward<Args>(args)...);
  }
  static void CallFunction(const Delegate& d, Args... args) {
    void (*function)(Args...);
    std::memcpy(&function, d.m_method.data(), sizeof(function));
    function(std::forward<Args>(args)...);
  }
  static void CallCallable(const Delegate& d, Args... args) {
    (*d.m_callable)(std::forward<Args>(args)...);
  }

  void* m_owner = nullptr;
  Thunk m_thunk = nullptr;
  std::array<unsigned char, kMethodBytes> m_method{};
  Ref<Object> m_ownerHandle;
  bool m_tracksOwner = false;
  std::shared_ptr<const std::function<void(Args...)>> m_callable;
};

// What a set of scoped bindings needs of a list: to take one binding out again by its id.
class BindingListBase {
 public:
  using Id = uint64_t;
  virtual ~BindingListBase() = default;
  virtual void Release(Id id) = 0;
};

// The binding store shared by events and widget actions: delegates called in the order added.
// Calling iterates a snapshot: bindings added or removed during a call take effect from the
// next call. The snapshot is shared, not copied, so a call allocates nothing; only changes made
// while a call is running copy the list. A duplicate add adds twice; removing by delegate takes
// the most recently added equal binding; removing what is absent does nothing.
// A removed binding leaves an empty slot that is closed once empty slots outnumber the bindings
// left: coins and police cars come and go by the thousand, and shifting the rest of a long list
// up at every removal made each one cost as much as the whole list.
template <typename... Args>
class BindingList : public BindingListBase {
 public:
  BindingList() = default;
  // A copy (a template's widget) binds nothing: the bindings belong to the original's owners.
  BindingList(const BindingList&) : BindingList() {}
  BindingList& operator=(const BindingList&) = delete;

  Id Add(Delegate<Args...> delegate) {
    const Id id = m_nextId++;
    Mutable().push_back({id, std::move(delegate), true});
    return id;
  }

  void Remove(Id id) {
    if (!m_bindings) return;
    // Ids grow with every add and the list keeps that order (empty slots keep their ids), so a
    // search by halves finds one among the thousands that coins and cars hold.
    const auto it = std::lower_bound(m_bindings->begin(), m_bindings->end(), id,
                                     [](const Binding& b, Id wanted) { return b.id < wanted; });
    if (it != m_bindings->end() && it->id == id && it->live)
      EraseAt(size_t(it - m_bindings->begin()));
  }

  void Remove(const Delegate<Args...>& delegate) {
    if (!m_bindings) return;
    for (size_t i = m_bindings->size(); i-- > 0;)
      if ((*m_bindings)[i].live && (*m_bindings)[i].delegate == delegate) return EraseAt(i);
  }

  void Clear() {
    m_bindings.reset();
    m_empty = 0;
  }
  size_t size() const { return m_bindings ? m_bindings->size() - m_empty : 0; }

  template <typename... CallArgs>
  void Call(CallArgs&&... args) const {
    if (size() == 0) return;
    const std::shared_ptr<const List> snapshot = m_bindings;
    for (const Binding& b : *snapshot)
      if (b.live) b.delegate(args...);
  }

  void Release(Id id) final { Remove(id); }

  // A handle that expires with this list, for bindings held elsewhere (ScopedBindings).
  std::weak_ptr<BindingListBase> Lifetime() {
    if (!m_self) m_self = std::shared_ptr<BindingListBase>(this, [](BindingListBase*) {});
    return m_self;
  }

 private:
  struct Binding {
    Id id;
    Delegate<Args...> delegate;
    bool live;  // false: removed, its slot not yet closed
  };
  using List = std::vector<Binding>;

  // The list to change: a private copy when a call still holds the current one.
  List& Mutable() {
    if (!m_bindings) {
      m_bindings = std::make_shared<List>();
    } else if (m_bindings.use_count() > 1) {
      m_bindings = std::make_shared<List>(*m_bindings);
    }
    return *m_bindings;
  }
  void EraseAt(size_t i) {
    List& list = Mutable();
    list[i].live = false;
    list[i].delegate = {};  // lets go of what it holds
    if (++m_empty * 2 <= list.size()) return;
    std::erase_if(list, [](const Binding& b) { return !b.live; });
    m_empty = 0;
  }

  std::shared_ptr<List> m_bindings;
  std::shared_ptr<BindingListBase> m_self;  // owns nothing; only its weak handles matter
  Id m_nextId = 1;
  size_t m_empty = 0;  // slots of removed bindings not yet closed
};

// A set of bindings made on behalf of one owner and released together: when Release is called
// or the set goes. A list that goes first simply drops out of the set. The first few are held
// in place: nearly every component binds three or fewer, and police cars and coins that come
// and go by the hundred then bind without allocating.
class ScopedBindings {
 public:
  ScopedBindings() = default;
  // A copy holds none of the original's bindings.
  ScopedBindings(const ScopedBindings&) {}
  ScopedBindings& operator=(const ScopedBindings&) = delete;
  ~ScopedBindings() { Release(); }

  template <typename Owner, typename C, typename... Args>
  void Add(BindingList<Args...>& list, Owner* owner, void (C::*method)(Args...)) {
    Held held{list.Lifetime(), list.Add(Delegate<Args...>(static_cast<C*>(owner), method))};
    if (m_inPlace < kInPlace) {
      m_first[m_inPlace++] = std::move(held);
    } else {
      m_more.push_back(std::move(held));
    }
  }

  void Release() {
    // Taken out first: releasing may run code that binds again. Newest first.
    std::array<Held, kInPlace> first = std::move(m_first);
    const size_t inPlace = std::exchange(m_inPlace, 0);
    std::vector<Held> more = std::move(m_more);
    m_more.clear();
    for (auto it = more.rbegin(); it != more.rend(); ++it) ReleaseOne(*it);
    for (size_t i = inPlace; i-- > 0;) ReleaseOne(first[i]);
  }
  size_t size() const { return m_inPlace + m_more.size(); }

 private:
  struct Held {
    std::weak_ptr<BindingListBase> list;
    BindingListBase::Id id = 0;
  };
  static constexpr size_t kInPlace = 3;

  static void ReleaseOne(const Held& held) {
    if (const std::shared_ptr<BindingListBase> list = held.list.lock()) list->Release(held.id);
  }

  std::array<Held, kInPlace> m_first;
  size_t m_inPlace = 0;
  std::vector<Held> m_more;  // the rest, in the order added
};

}  // namespace engine
