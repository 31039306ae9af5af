#pragma once

#include <vector>

#include "platform/core/Engine.h"

// Remembers the scene objects tagged "Listener" and those added later.
class EventSystemListeners : public engine::ComponentOf<EventSystemListeners> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline EventSystemListeners* main = nullptr;
  std::vector<engine::Ref<engine::GameObject>> listeners;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void AddListener(engine::GameObject* go);
};
