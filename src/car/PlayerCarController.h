#pragma once

#include "car/CarController.h"
#include "platform/core/Event.h"

namespace engine {
class Rigidbody;
}

// Steers the player's car from the touch screen: one finger on the left or right half steers
// that way, no finger lets the yaw rate die down. A short extra finger (at most
// `timeHeldThresholdForBoost` seconds with more than one finger down) fires the selected ability.
class PlayerCarController : public engine::ComponentOf<PlayerCarController, CarController> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<> onFireSpecialAbility;

  void Start() override;
  void Steer() override;

  engine::Ref<engine::Rigidbody> rgb;
  int screenWidth = 0;
  int screenHeight = 0;
  float timeHeldThresholdForBoost = 0.15f;
  float timeHeldDown = 0.0f;
};
