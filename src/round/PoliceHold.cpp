/*
 * Carries data only: RoundManager reads count while this component is enabled.
 */
#include "round/PoliceHold.h"

#include "platform/core/FieldTable.h"

void PoliceHold::DescribeFields(engine::FieldTable& fields) {
  fields.Add("count", &PoliceHold::count);
}
