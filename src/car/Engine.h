#pragma once

#include "car/EngineProperty.h"

namespace CarSystem {

class IEngine {
 public:
  virtual ~IEngine() = default;
  virtual float MaxPower() const = 0;
  virtual float SlippingPower() const = 0;
  virtual float MaxVelocity() const = 0;
  // Temporary change of the working values; calls compound until ResetEngine.
  virtual void AdjustEngine(float mpAmplifier, float msAmplifier, float velAmplifier) = 0;
  virtual void ResetEngine() = 0;
};

// The run-time engine: asset value x upgrade multiplier x class scale.
class Engine : public IEngine {
 public:
  static constexpr float MAX_POWER = 75000.0f;
  static constexpr float MAX_VECLOCITY = 35.0f;

  Engine(const EngineProperty& engineProperty, float maxPowerK, float maxVelK);

  float MaxPower() const override;
  float SlippingPower() const override;
  float MaxVelocity() const override;
  void AdjustEngine(float mpAmplifier, float msAmplifier, float velAmplifier) override;
  void ResetEngine() override;

 private:
  const EngineProperty* props;
  float m_MaxPower = 0.0f;
  float m_MaxVelocity = 0.0f;
  float m_SlippingPower = 0.0f;
  float m_UpgradeLevelMaxPowerK = 1.0f;
  float m_UpgradeLevelMaxVelK = 1.0f;
};

}  // namespace CarSystem
