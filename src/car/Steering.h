/*
 * Separates the steering asset from the values the car steers by. Callers can work through
 * ISteering, while Steering scales its own copies and so leaves the asset untouched.
 */
#pragma once

#include "car/SteeringProperty.h"

namespace CarSystem {

class ISteering {
 public:
  virtual ~ISteering() = default;
  virtual float RotationSpeed() const = 0;
  virtual float MaxRotationSpeed() const = 0;
  // Calls compound: 0.6 applied twice leaves 0.36 of the base until ResetSteering.
  virtual void AdjustSteering(float rotAmp, float maxRotAmp) = 0;
  virtual void ResetSteering() = 0;
};

// The run-time steering: asset value x upgrade multiplier x class scale.
class Steering : public ISteering {
 public:
  static constexpr float MAX_ROTATION_SPEED = 200.0f;
  static constexpr float ROTATION_SPEED = 50.0f;

  Steering(const SteeringProperty& props, float upgradeLevelRotSpeedK,
           float upgradeLevelMaxRotSpeedK);

  float RotationSpeed() const override;
  float MaxRotationSpeed() const override;
  void AdjustSteering(float rotAmp, float maxRotAmp) override;
  void ResetSteering() override;

 private:
  // Not owned; it must outlive this object, since ResetSteering reads it again.
  const SteeringProperty* props;
  float m_RotationSpeed = 0.0f;
  float m_MaxRotationSpeed = 0.0f;
  float m_UpgradeLevelMaxRotationSpeedK = 1.0f;
  float m_UpgradeLevelRotationSpeedK = 1.0f;
};

}  // namespace CarSystem
