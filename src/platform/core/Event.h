#pragma once

#include <cstddef>

#include "platform/core/Binding.h"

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

// A typed event, usually a static member of its publisher. Bindings are (owner, method) pairs
// or plain functions, kept and called as BindingList describes. Components bind through their
// scoped bindings (Component::Listen), which let go on their own.
template <typename... Args>
class Event final : public EventBase, public BindingList<Args...> {
  using List = BindingList<Args...>;

 public:
  template <typename C>
  void Add(C* owner, void (C::*method)(Args...)) {
    List::Add(Delegate<Args...>(owner, method));
  }
  void Add(void (*function)(Args...)) { List::Add(Delegate<Args...>(function)); }

  template <typename C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    List::Remove(Delegate<Args...>(owner, method));
  }
  void Remove(void (*function)(Args...)) { List::Remove(Delegate<Args...>(function)); }

  template <typename... CallArgs>
  void Raise(CallArgs&&... args) {
    List::Call(std::forward<CallArgs>(args)...);
  }

  size_t BindingCount() const override { return List::size(); }
  void Clear() override { List::Clear(); }
};

}  // namespace engine
