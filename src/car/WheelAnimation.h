#pragma once

#include <limits>
#include <vector>

#include "platform/core/Component.h"

class CarMovement;
namespace engine {
class Rigidbody;
}

// Steers the front wheel pivots with the car's turning and spins every wheel with its speed.
// Freezes once the player's car is wrecked.
class WheelAnimation : public engine::ComponentOf<WheelAnimation> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  void OnEnable() override;
  void Update() override;

  void OnPlayerDeath() { playerDead = true; }

  std::vector<engine::Ref<engine::GameObject>> frontWheels;
  std::vector<engine::Ref<engine::GameObject>> rearWheels;
  std::vector<engine::Ref<engine::GameObject>> frontWheelParents;
  int wheelAnimationRotatingSpeed = 125;  // spin degrees per unit of speed per second
  int wheelAnimationTurningAngle = 40;    // steering angle of the front wheels
  bool LockAngle = false;
  bool playerDead = false;

 private:
  void SteerFrontWheels();
  void SpinWheels();

  engine::Ref<CarMovement> carMovement;
  engine::Ref<engine::Rigidbody> rgb;
  // The front pivots' turn for a steering angle, and the rotation a pivot holds once turned.
  int m_turnDegrees = std::numeric_limits<int>::min();
  engine::Quat m_turn{1, 0, 0, 0};
  engine::Quat m_turnHeld{1, 0, 0, 0};
};
