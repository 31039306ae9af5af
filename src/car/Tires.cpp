/*
 * Scales the working frictions in place and reloads both from the asset, which itself is never
 * written.
 */
#include "car/Tires.h"

namespace CarSystem {

Tires::Tires(const TiresProperty& props) : props(&props) { ResetTires(); }

void Tires::AdjustTires(float fricAmplifier, float slipFricAmplifier) {
  m_Friction *= fricAmplifier;
  m_SlippingFriction *= slipFricAmplifier;
}

void Tires::ResetTires() {
  m_Friction = props->Friction;
  m_SlippingFriction = props->SlippingFriction;
}

}  // namespace CarSystem
