#pragma once

#include <tuple>
#include <vector>

#include "platform/core/Event.h"

// Counts the raises of an event and keeps their arguments while it lives.
template <typename... Args>
class EventProbe {
 public:
  explicit EventProbe(engine::Event<Args...>& event) {
    m_bindings.Add(event, this, &EventProbe::On);
  }
  EventProbe(const EventProbe&) = delete;
  EventProbe& operator=(const EventProbe&) = delete;

  int count() const { return static_cast<int>(calls.size()); }
  std::vector<std::tuple<Args...>> calls;

 private:
  void On(Args... args) { calls.emplace_back(args...); }
  engine::ScopedBindings m_bindings;
};
