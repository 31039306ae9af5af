#pragma once

#include "car/CarController.h"

// Only drives straight: its yaw rate is never touched.
class ForwardCarController : public engine::ComponentOf<ForwardCarController, CarController> {
 public:
  void Start() override { Init(); }
};
