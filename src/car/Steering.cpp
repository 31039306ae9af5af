/*
 * Works out the steering figures from working values that AdjustSteering scales and ResetSteering
 * restores; the upgrade multipliers are set once, in the constructor, and survive a reset.
 */
#include "car/Steering.h"

namespace CarSystem {

Steering::Steering(const SteeringProperty& props, float upgradeLevelRotSpeedK,
                   float upgradeLevelMaxRotSpeedK)
    : props(&props) {
  ResetSteering();
  m_UpgradeLevelRotationSpeedK = upgradeLevelRotSpeedK;
  m_UpgradeLevelMaxRotationSpeedK = upgradeLevelMaxRotSpeedK;
}

// The default base of 15 without upgrade gives 15 x 1 x 50 = 750.
float Steering::RotationSpeed() const {
  return m_RotationSpeed * m_UpgradeLevelRotationSpeedK * ROTATION_SPEED;
}
float Steering::MaxRotationSpeed() const {
  return m_MaxRotationSpeed * m_UpgradeLevelMaxRotationSpeedK * MAX_ROTATION_SPEED;
}

void Steering::AdjustSteering(float rotAmp, float maxRotAmp) {
  m_RotationSpeed *= rotAmp;
  m_MaxRotationSpeed *= maxRotAmp;
}

void Steering::ResetSteering() {
  m_RotationSpeed = props->RotationSpeed;
  m_MaxRotationSpeed = props->MaxRotationSpeed;
}

}  // namespace CarSystem
