/*
 * Adds up frame time and compares the height in every frame once CheckIntervalInSec is reached.
 * With the defaults, an object at -12 after 0.5 seconds stays until the timer reaches 1.
 */
#include "pickups/DestroyObjectBelowLine.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

void DestroyObjectBelowLine::DescribeFields(engine::FieldTable& fields) {
  fields.Add("yDeadline", &DestroyObjectBelowLine::yDeadline);
  fields.Add("CheckIntervalInSec", &DestroyObjectBelowLine::CheckIntervalInSec);
  fields.Add("timer", &DestroyObjectBelowLine::timer);
}

void DestroyObjectBelowLine::Update() {
  timer += engine::Time::deltaTime;
  if (timer < CheckIntervalInSec) return;
  if (transform().position().y <= yDeadline) engine::Destroy(&gameObject());
}
