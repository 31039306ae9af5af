/*
 * Registers the controller's fields, looks up the movement once in Init, and skips the physics
 * step when that reference is empty or Controllable is false.
 */
#include "car/CarController.h"

#include "car/CarMovement.h"
#include "platform/core/FieldTable.h"

void CarController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("Controllable", &CarController::Controllable);
  fields.Add("m_Car", &CarController::m_Car);
}

void CarController::Init() { m_Car = GetComponent<CarMovement>(); }

void CarController::FixedUpdate() {
  if (CarMovement* movement = m_Car.Get(); movement && Controllable) movement->ApplySpeed();
}
