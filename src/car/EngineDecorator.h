/*
 * Puts plain and boosted engine figures behind one interface. The getters ask the shared engine at
 * the time of the call, so an AdjustEngine or ResetEngine on it shows at once.
 */
#pragma once

#include <memory>

#include "car/Engine.h"

namespace CarSystem {

class IEngineDecorator {
 public:
  virtual ~IEngineDecorator() = default;
  virtual float GetMaxPower() const = 0;
  virtual float GetMaxVelocity() const = 0;
  virtual float GetMaxSlippingPower() const = 0;
};

// Answers with the wrapped engine's values.
class EngineDecorator : public IEngineDecorator {
 public:
  // Shares ownership of the engine, which must not be null because the getters dereference it
  // directly.
  explicit EngineDecorator(std::shared_ptr<IEngine> engine) : m_Engine(std::move(engine)) {}
  float GetMaxPower() const override;
  float GetMaxVelocity() const override { return m_Engine->MaxVelocity(); }
  float GetMaxSlippingPower() const override { return m_Engine->SlippingPower(); }

 protected:
  std::shared_ptr<IEngine> m_Engine;
};

// The wrapped engine's values raised by a fixed boost.
class EngineBoost : public EngineDecorator {
 public:
  using EngineDecorator::EngineDecorator;
  float GetMaxPower() const override;
  // Added after the engine's own scaling, so upgrades do not multiply it: 875 becomes 975.
  float GetMaxVelocity() const override { return EngineDecorator::GetMaxVelocity() + 100.0f; }
  float GetMaxSlippingPower() const override {
    return EngineDecorator::GetMaxSlippingPower() + 100.0f;
  }
};

}  // namespace CarSystem
