#pragma once

#include "platform/core/Component.h"

// Removes its object `TimeOfDeath` seconds after it starts.
class DestroyIn : public engine::ComponentOf<DestroyIn> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  float TimeOfDeath = 5.0f;
};
