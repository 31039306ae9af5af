/*
 * Works out the engine figures on request from three factors, of which only the first changes
 * after construction. AdjustEngine scales that working value in place, and ResetEngine reloads it
 * from the asset.
 */
#include "car/Engine.h"

namespace CarSystem {

// Keeps a pointer to the asset, which must outlive this engine.
Engine::Engine(const EngineProperty& engineProperty, float maxPowerK, float maxVelK)
    : props(&engineProperty) {
  ResetEngine();
  m_UpgradeLevelMaxPowerK = maxPowerK;
  m_UpgradeLevelMaxVelK = maxVelK;
}

float Engine::MaxPower() const { return m_MaxPower * m_UpgradeLevelMaxPowerK * MAX_POWER; }
// The power upgrade serves both powers.
float Engine::SlippingPower() const {
  return m_SlippingPower * m_UpgradeLevelMaxPowerK * MAX_POWER;
}
// The default base of 25 without upgrade gives 25 x 1 x 35 = 875.
float Engine::MaxVelocity() const { return m_MaxVelocity * m_UpgradeLevelMaxVelK * MAX_VECLOCITY; }

void Engine::AdjustEngine(float mpAmplifier, float msAmplifier, float velAmplifier) {
  m_MaxPower *= mpAmplifier;
  m_SlippingPower *= msAmplifier;
  m_MaxVelocity *= velAmplifier;
}

void Engine::ResetEngine() {
  m_MaxPower = props->MaxPower;
  m_SlippingPower = props->SlippingPower;
  m_MaxVelocity = props->MaxVelocity;
}

}  // namespace CarSystem
