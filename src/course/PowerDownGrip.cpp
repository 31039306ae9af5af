/*
 * Registers the settings of a grip pickup and extends the common payload by hiding the pickup,
 * which stays alive so that its countdown can still run.
 */
#include "course/PowerDownGrip.h"

#include "platform/core/FieldTable.h"

void PowerDownGrip::DescribeFields(engine::FieldTable& fields) {
  fields.Add("FrictionMultiplier", &PowerDownGrip::FrictionMultiplier);
  fields.Add("SlippingFrictionMultiplier", &PowerDownGrip::SlippingFrictionMultiplier);
  fields.Add("MaxPowerModifier", &PowerDownGrip::MaxPowerModifier);
  fields.Add("SlippingPowerModifier", &PowerDownGrip::SlippingPowerModifier);
  fields.Add("DurationInSec", &PowerDownGrip::DurationInSec);
}

void PowerDownGrip::Payload() {
  PowerUp::Payload();
  Hide();
}
