#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/GameObject.h"

namespace content {

struct PickupTemplates {
  engine::GameObject* coin = nullptr;
  engine::GameObject* gem = nullptr;
  engine::GameObject* explosion = nullptr;  // a police car or the player's car going up
  engine::GameObject* dust = nullptr;       // a wreck landing
};

// The coin and gem pickups and the one-off effects, from the scene's "coin" and "gem" tunables.
PickupTemplates BuildPickupTemplates(const nlohmann::json& scene);

}  // namespace content
