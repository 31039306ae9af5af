#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Steering asset of a car: base steering step and yaw-rate limit.
struct SteeringProperty {
  std::string objectName = "SteeringProperty";
  float RotationSpeed = 15.0f;      // base steering step
  float MaxRotationSpeed = 150.0f;  // base yaw-rate limit
};

void from_json(const nlohmann::json& json, SteeringProperty& steering);
