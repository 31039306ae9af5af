#pragma once

namespace content {

inline constexpr const char* kBootScene = "Scenes/Boot";

// The boot scene: the intro video (`introSeconds` long; 0 skips it) while the save data loads,
// then the game scene; the terms gate and the social SDK's start-up.
void RegisterBootScene(float introSeconds);

}  // namespace content
