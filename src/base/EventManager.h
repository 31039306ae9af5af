#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/Accessors.h"
#include "platform/core/Event.h"

// Named, argument-free events ("InvisibleAbility", "PlayerVisible", ...). One component in the
// scene holds the registry.
class EventManager : public engine::ComponentOf<EventManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "EventManager";

  EventManager() = default;

  // The registry of the loaded scene; logs an error and yields nothing when there is none.
  static EventManager* instance();

  // The named event of the scene's registry, made on first use; null (and logged) without one.
  // Components bind to it with Listen.
  static engine::Event<>* Named(std::string_view eventName) {
    EventManager* manager = instance();
    if (!manager) return nullptr;
    // Found without building a string: police cars look their events up as they come.
    auto it = manager->m_events.find(eventName);
    if (it == manager->m_events.end())
      it = manager->m_events.try_emplace(std::string(eventName)).first;
    return &it->second;
  }
  template <typename C>
  static void StartListening(const std::string& eventName, C* owner, void (C::*listener)()) {
    if (engine::Event<>* event = Named(eventName)) event->Add(owner, listener);
  }
  template <typename C>
  static void StopListening(const std::string& eventName, C* owner, void (C::*listener)()) {
    EventManager* manager = Live();
    if (!manager) {
      engine::Log::Error("EventManager: eventManager is null");
      return;
    }
    auto it = manager->m_events.find(eventName);
    if (it != manager->m_events.end()) it->second.Remove(owner, listener);
  }
  static void TriggerEvent(const std::string& eventName);

  void OnDestroy() override;

 private:
  static EventManager* Live();
  std::map<std::string, engine::Event<>, std::less<>> m_events;
  static inline engine::Ref<EventManager> s_instance;
};
