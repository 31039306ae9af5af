/*
 * Lists every live event from construction to destruction, so counting and clearing reach them
 * all.
 */
#include "platform/core/Event.h"

#include <algorithm>

namespace engine {

namespace {
// Built on first use, before any event's constructor ends, so it outlives static events.
std::vector<EventBase*>& Registry() {
  static std::vector<EventBase*> registry;
  return registry;
}
}  // namespace

EventBase::EventBase() { Registry().push_back(this); }

EventBase::~EventBase() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

size_t EventBase::TotalBindings() {
  size_t total = 0;
  for (const EventBase* e : Registry()) total += e->BindingCount();
  return total;
}

void EventBase::ClearAll() {
  for (EventBase* e : Registry()) e->Clear();
}

}  // namespace engine
