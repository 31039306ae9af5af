#pragma once

#include <array>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

namespace content {

// Physics layer of buildings and walls: it wrecks police cars and the player's car.
inline constexpr int kWreckingLayer = 12;
// Coins and gems: they fall onto the ground and touch cars, but never each other.
inline constexpr int kPickupLayer = 9;
// The police cars' near-miss zones: they only need to meet cars.
inline constexpr int kNearMissLayer = 10;
// The ground slabs of the arena blocks, apart from the rest of the scenery.
inline constexpr int kGroundLayer = 8;
// The police cars' bodies.
inline constexpr int kPoliceLayer = 11;

// The nine ground block templates of the arena (entry p for grid cell p), from the scene's
// "arena" and "colors" tunables. Each block is a ground slab tagged "Ground" with streets along
// its centre lines, and buildings and low walls on the wrecking layer.
std::array<engine::GameObject*, 9> BuildArenaBlockTemplates(const nlohmann::json& arena,
                                                            const nlohmann::json& colors);

}  // namespace content
