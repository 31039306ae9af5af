/*
 * Fills an engine asset from JSON; a missing key takes the struct's default, while a value of the
 * wrong type throws.
 */
#include "car/EngineProperty.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& json, EngineProperty& engine) {
  const EngineProperty defaults;
  engine.objectName = json.value("objectName", defaults.objectName);
  engine.MaxPower = json.value("MaxPower", defaults.MaxPower);
  engine.SlippingPower = json.value("SlippingPower", defaults.SlippingPower);
  engine.MaxVelocity = json.value("MaxVelocity", defaults.MaxVelocity);
}
