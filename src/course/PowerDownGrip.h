#pragma once

#include "course/PowerUp.h"

// A loss of grip's parameters; picking it up only hides it.
class PowerDownGrip : public engine::ComponentOf<PowerDownGrip, PowerUp> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override { CountDown(DurationInSec); }

  float FrictionMultiplier = 2.0f;
  float SlippingFrictionMultiplier = 2.0f;
  float MaxPowerModifier = 1.0f;
  float SlippingPowerModifier = 1.0f;
  float DurationInSec = 3.0f;

 protected:
  void Payload() override;
};
