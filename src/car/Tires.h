/*
 * Gives the car's grip figures behind an interface, with working copies that can be changed for a
 * while and then restored from the asset.
 */
#pragma once

#include "car/TiresProperty.h"

namespace CarSystem {

class ITires {
 public:
  virtual ~ITires() = default;
  virtual float Friction() const = 0;
  virtual float SlippingFriction() const = 0;
  // Multiplies the current values, so 0.5 twice gives a quarter until ResetTires.
  virtual void AdjustTires(float fricAmplifier, float slipFricAmplifier) = 0;
  virtual void ResetTires() = 0;
};

// The run-time tires: the asset's frictions, never upgraded.
class Tires : public ITires {
 public:
  explicit Tires(const TiresProperty& props);

  float Friction() const override { return m_Friction; }
  float SlippingFriction() const override { return m_SlippingFriction; }
  void AdjustTires(float fricAmplifier, float slipFricAmplifier) override;
  void ResetTires() override;

 private:
  // Not owned; needed for as long as ResetTires may be called.
  const TiresProperty* props;
  float m_Friction = 0.0f;
  float m_SlippingFriction = 0.0f;
};

}  // namespace CarSystem
