/*
 * Fills a tires asset from JSON, with the struct's default standing in for an absent key.
 */
#include "car/TiresProperty.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& json, TiresProperty& tires) {
  const TiresProperty defaults;
  tires.objectName = json.value("objectName", defaults.objectName);
  tires.Friction = json.value("Friction", defaults.Friction);
  tires.SlippingFriction = json.value("SlippingFriction", defaults.SlippingFriction);
}
