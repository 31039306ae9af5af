/*
 * Turns by speed times the frame time: 90 degrees a second gives 1.8 degrees in a 0.02 s frame.
 */
#include "round/ObjectSpinning.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void ObjectSpinning::DescribeFields(engine::FieldTable& fields) {
  fields.Add("speed", &ObjectSpinning::speed);
}

void ObjectSpinning::Update() {
  transform().Rotate(engine::Vec3(0, 1, 0), speed * engine::Time::deltaTime);
}
