/*
 * Finds the scene's event registry and raises named events through it. Look-ups go through Live,
 * which remembers the component it found and searches the scene again when that reference yields
 * nothing; instance adds the error message for callers that need a registry.
 */
#include "base/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

void EventManager::DescribeFields(engine::FieldTable& /*fields*/) {}

EventManager* EventManager::Live() {
  if (EventManager* live = s_instance.Get()) return live;
  if (!engine::Engine::HasCurrent()) return nullptr;
  s_instance = engine::FindObjectOfType<EventManager>();
  return s_instance.Get();
}

EventManager* EventManager::instance() {
  if (EventManager* manager = Live()) return manager;
  engine::Log::Error(
      "There needs to be one active EventManager component on an object in your scene.");
  return nullptr;
}

void EventManager::TriggerEvent(const std::string& eventName) {
  engine::Log::Info("EventManager - TriggerEvent: " + eventName);
  // Live rather than instance: triggering without a registry logs no error. A name without an
  // entry is ignored too, and none is made for it.
  EventManager* manager = Live();
  if (!manager) return;
  auto it = manager->m_events.find(eventName);
  if (it == manager->m_events.end()) return;
  engine::Log::Info("EventManager - Found event: Event<" + eventName + ">(" +
                    std::to_string(it->second.BindingCount()) + " listeners)");
  it->second.Raise();
}

void EventManager::OnDestroy() {
  // Listeners of a registry that goes away are dropped with it.
  for (auto& [name, event] : m_events) event.Clear();
  if (s_instance.Get() == this) s_instance.Reset();
}
