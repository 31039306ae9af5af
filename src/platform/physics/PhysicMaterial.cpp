/*
 * Supplies the shared fallback material and fills materials from JSON, using each field's current
 * value as the fallback for its key.
 */
#include "platform/physics/PhysicMaterial.h"

#include <nlohmann/json.hpp>

namespace engine {

const PhysicMaterial& PhysicMaterial::Default() {
  static const PhysicMaterial material{"Default", 0.6f, 0.6f, 0.0f};
  return material;
}

void from_json(const nlohmann::json& json, PhysicMaterial& material) {
  // A key that is present with the wrong type throws instead of falling back.
  material.name = json.value("name", material.name);
  material.dynamicFriction = json.value("dynamicFriction", material.dynamicFriction);
  material.staticFriction = json.value("staticFriction", material.staticFriction);
  material.bounciness = json.value("bounciness", material.bounciness);
}

}  // namespace engine
