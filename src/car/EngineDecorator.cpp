/*
 * Reads the wrapped engine's power and logs it; the boost adds its 100000 to that result, so a
 * boosted query logs twice.
 */
#include "car/EngineDecorator.h"

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace CarSystem {

float EngineDecorator::GetMaxPower() const {
  const float power = m_Engine->MaxPower();
  engine::Log::Info(fmt::format("ENGINE DECOR - MAX POWER: {}", power));
  return power;
}

float EngineBoost::GetMaxPower() const {
  engine::Log::Info("MAXPOWER FROM DECORATOR");
  return EngineDecorator::GetMaxPower() + 100000.0f;
}

}  // namespace CarSystem
