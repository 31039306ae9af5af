#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/gfx/TrailRenderer.h"

// The wreck effect of a police car: a push into the air, its scripts and lights off.
class CarExplodeScript final : public engine::ComponentOf<CarExplodeScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void RunEffect(float force);

  bool runOnce = true;
  bool hasRun = false;
  float radius = 5.0f;
  float lift = 10.0f;
  float explosionForce = 500000.0f;
  std::vector<engine::Ref<engine::TrailRenderer>> trailRenderers;
  std::vector<engine::Ref<engine::Component>> scripts;
  std::vector<engine::Ref<engine::GameObject>> objectsToDeactivate;
};
