#pragma once

#include <string>

#include "platform/core/Component.h"

// The drift course scene's way in and out: the round starts as the scene opens, a replay opens
// the course afresh, and the main menu (or the garage) is the game scene's.
class CourseFlow : public engine::ComponentOf<CourseFlow> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;
  void Start() override;

  std::string menuScene = "Scenes/TestMainScene";
  std::string courseScene = "Scenes/DriftCourse";

 private:
  void Replay();
  void LeaveCourse();
};
