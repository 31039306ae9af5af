/*
 * Hands the removal to the engine as a delayed destroy, so no Update has to count the time.
 */
#include "pickups/DestroyIn.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

void DestroyIn::DescribeFields(engine::FieldTable& fields) {
  fields.Add("TimeOfDeath", &DestroyIn::TimeOfDeath);
}

void DestroyIn::Start() { engine::Destroy(&gameObject(), TimeOfDeath); }
