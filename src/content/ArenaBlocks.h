#pragma once

#include <array>

#include <nlohmann/json_fwd.hpp>

#include "base/PhysicsLayers.h"
#include "platform/core/GameObject.h"

namespace content {

// The nine ground block templates of the arena (entry p for grid cell p), from the scene's
// "arena" and "colors" tunables. Each block is a ground slab tagged "Ground" with streets along
// its centre lines, and buildings and low walls on the wrecking layer.
std::array<engine::GameObject*, 9> BuildArenaBlockTemplates(const nlohmann::json& arena,
                                                            const nlohmann::json& colors);

}  // namespace content
