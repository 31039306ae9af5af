/*
 * Fills a steering asset from JSON; absent keys take the struct's defaults and not the target's
 * earlier values.
 */
#include "car/SteeringProperty.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& json, SteeringProperty& steering) {
  const SteeringProperty defaults;
  steering.objectName = json.value("objectName", defaults.objectName);
  steering.RotationSpeed = json.value("RotationSpeed", defaults.RotationSpeed);
  steering.MaxRotationSpeed = json.value("MaxRotationSpeed", defaults.MaxRotationSpeed);
}
