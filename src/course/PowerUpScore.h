#pragma once

#include "course/PowerUp.h"

// Doubles (by `Multiplier`) every point scored until it expires, then sets the multiplier to 1.
class PowerUpScore : public engine::ComponentOf<PowerUpScore, PowerUp> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override { CountDown(DurationInSec); }
  void OnDestroy() override;

  float DurationInSec = 10.0f;
  int Multiplier = 2;

 protected:
  void Payload() override;
  void OnExpiring() override;
};
