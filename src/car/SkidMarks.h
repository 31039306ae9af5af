#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/gfx/TrailRenderer.h"

namespace engine {
class Rigidbody;
}  // namespace engine

// Tire marks while the car drifts: the trails emit while the heading is more than
// `skidsAngleActivation` degrees off the previous frame's velocity.
class SkidMarks : public engine::ComponentOf<SkidMarks> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  void Update() override;

  float skidsAngleActivation = 50.0f;
  std::vector<engine::Ref<engine::TrailRenderer>> trailRenderers;
  engine::Vec3 referenceVector{0.0f, 0.0f, 1.0f};

 private:
  engine::Ref<engine::Rigidbody> m_Rgb;
};
