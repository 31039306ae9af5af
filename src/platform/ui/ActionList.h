#pragma once

#include "platform/core/Binding.h"

namespace engine {

// The actions bound to a widget (a button's click, a slider's change): the same binding store
// as events. Game code and the desktop view bind them: a delegate (Add returns an id for
// Remove) or a method of an object (removed by the same pair, most recent first). Invoking
// runs over a snapshot, so an action that removes itself or adds another takes effect from
// the next invocation. Copying a widget (a template copy) copies no actions.
template <typename... Args>
class ActionList : public BindingList<Args...> {
  using List = BindingList<Args...>;

 public:
  using Id = typename List::Id;

  Id Add(Delegate<Args...> action) { return List::Add(std::move(action)); }
  template <typename C>
  void Add(C* owner, void (C::*method)(Args...)) {
    List::Add(Delegate<Args...>(owner, method));
  }
  void Remove(Id id) { List::Remove(id); }
  template <typename C>
  void Remove(C* owner, void (C::*method)(Args...)) {
    List::Remove(Delegate<Args...>(owner, method));
  }
  size_t count() const { return List::size(); }

  template <typename... CallArgs>
  void Invoke(CallArgs&&... args) const {
    List::Call(std::forward<CallArgs>(args)...);
  }
};

}  // namespace engine
