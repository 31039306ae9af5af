#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Tires asset of a car: dynamic friction of the car body while gripping and while slipping.
struct TiresProperty {
  std::string objectName = "TireProperty";
  float Friction = 1.0f;
  float SlippingFriction = 1.0f;
};

void from_json(const nlohmann::json& json, TiresProperty& tires);
