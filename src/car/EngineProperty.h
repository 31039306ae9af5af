#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// Engine asset of a car: base values that the run-time engine scales by its upgrade multiplier
// and its class constants.
struct EngineProperty {
  std::string objectName = "EngineProperty";
  float MaxPower = 40000.0f;       // base driving force while gripping
  float SlippingPower = 40000.0f;  // base driving force while slipping
  float MaxVelocity = 25.0f;       // base top speed
};

void from_json(const nlohmann::json& json, EngineProperty& engine);
