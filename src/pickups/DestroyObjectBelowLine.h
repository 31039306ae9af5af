#pragma once

#include "platform/core/Component.h"

// Removes its object once it is at or below `yDeadline`, looking only after the first
// `CheckIntervalInSec` seconds (so that something spawned low may first rise or settle).
class DestroyObjectBelowLine : public engine::ComponentOf<DestroyObjectBelowLine> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override;
  float yDeadline = -10.0f;
  float CheckIntervalInSec = 1.0f;
  float timer = 0.0f;
};
