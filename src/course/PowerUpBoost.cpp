/*
 * Registers the settings of a boost pickup and hides it once the common payload has run, leaving
 * the object alive to count down.
 */
#include "course/PowerUpBoost.h"

#include "platform/core/FieldTable.h"

void PowerUpBoost::DescribeFields(engine::FieldTable& fields) {
  fields.Add("MaxPowerMultiplier", &PowerUpBoost::MaxPowerMultiplier);
  fields.Add("MaxSlippingPowerMultiplier", &PowerUpBoost::MaxSlippingPowerMultiplier);
  fields.Add("MaxVelocityMultiplier", &PowerUpBoost::MaxVelocityMultiplier);
  fields.Add("DurationInSec", &PowerUpBoost::DurationInSec);
}

void PowerUpBoost::Payload() {
  PowerUp::Payload();
  Hide();
}
