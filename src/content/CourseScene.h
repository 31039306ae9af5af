#pragma once

namespace content {

// Registers "Scenes/DriftCourse", the drift course: open ground, the course builder with its
// reference point, the round timer's read-out, power-ups, the player's car and the widget tree,
// from assets/Scenes/DriftCourse.json.
void RegisterCourseScene();

inline constexpr const char* kCourseScene = "Scenes/DriftCourse";

}  // namespace content
