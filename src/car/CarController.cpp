#include "car/CarController.h"

#include "car/CarMovement.h"

void CarController::Init() { m_Car = GetComponent<CarMovement>(); }

void CarController::FixedUpdate() {
  if (CarMovement* movement = m_Car.Get(); movement && Controllable) movement->ApplySpeed();
}
