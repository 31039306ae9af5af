#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// Pulls its object towards the object with a tag once that is near.
class MagneticObjectScript : public engine::ComponentOf<MagneticObjectScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  void Update() override;

  std::string m_TargetTag;
  engine::Ref<engine::GameObject> m_Target;
  float pullDistance = 10.0f;
  float pullSpeed = 0.5f;  // distance per frame
};
