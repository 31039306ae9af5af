#pragma once

namespace content {

inline constexpr const char* kBootScene = "Scenes/Boot";

// The boot scene (assets/Scenes/Boot.json): the intro video while the save data loads (or no
// intro), then the game scene; the terms gate and the social SDK's start-up.
void RegisterBootScene(bool playIntro);

}  // namespace content
