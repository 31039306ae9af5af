#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

// Gives a body one forward push when its object starts.
class ObjectMover : public engine::ComponentOf<ObjectMover> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void Start() override;

  float explosionForce = 10.0f;
  engine::Ref<engine::Rigidbody> m_Rgb;  // the object's own when not set
};
