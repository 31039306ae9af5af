#pragma once

#include "platform/core/Component.h"

// Turns its object about its own vertical axis, `speed` degrees a second (negative: the other
// way). Pickups spin with it.
class ObjectSpinning : public engine::ComponentOf<ObjectSpinning> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override;

  float speed = 90.0f;
};
