#pragma once

#include "car/CarMovement.h"
#include "platform/core/Component.h"

// Drives the car's movement on every physics step and calls the steering hook every frame.
// Switching the component off stops both.
class CarController : public engine::ComponentOf<CarController> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override { Init(); }
  void Update() override { Steer(); }
  void FixedUpdate() override;

  // Finds the movement on the same object.
  void Init();
  // The steering of one frame; the base keeps the heading.
  virtual void Steer() {}

  CarMovement* car() const { return m_Car.Get(); }

  bool Controllable = true;

 protected:
  engine::Ref<CarMovement> m_Car;
};
