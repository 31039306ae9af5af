#pragma once

#include "course/PowerUp.h"

// An engine boost's parameters; picking it up only hides it.
class PowerUpBoost : public engine::ComponentOf<PowerUpBoost, PowerUp> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override { CountDown(DurationInSec); }

  float MaxPowerMultiplier = 2.0f;
  float MaxSlippingPowerMultiplier = 2.0f;
  float MaxVelocityMultiplier = 1.3f;
  float DurationInSec = 3.0f;

 protected:
  void Payload() override;
};
