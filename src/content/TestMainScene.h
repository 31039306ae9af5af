#pragma once

namespace content {

// Registers "Scenes/TestMainScene", the game scene: the chase with its arena, camera rig,
// player car spawner, round manager, scoring, sound and widget tree, tuned by
// assets/Scenes/TestMainScene.json.
void RegisterTestMainScene();

inline constexpr const char* kTestMainScene = "Scenes/TestMainScene";

}  // namespace content
