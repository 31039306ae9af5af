#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Surface properties of a collider. A pair of touching colliders uses the average of their
// frictions (static while the surfaces stick, dynamic while they slide) and of their bounciness.
struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;

  // The material of colliders that were given none.
  static const PhysicMaterial& Default();
};

// Reads "name", "dynamicFriction", "staticFriction" and "bounciness"; absent keys keep defaults.
void from_json(const nlohmann::json& json, PhysicMaterial& material);

}  // namespace engine
