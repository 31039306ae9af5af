#include "flow/CourseFlow.h"

#include "base/RoundEvents.h"
#include "flow/GameController.h"
#include "flow/SceneController.h"
#include "platform/core/FieldTable.h"

void CourseFlow::DescribeFields(engine::FieldTable& fields) {
  fields.Add("menuScene", &CourseFlow::menuScene);
  fields.Add("courseScene", &CourseFlow::courseScene);
}

void CourseFlow::OnEnable() {
  Listen(RoundEvents::restartRound, &CourseFlow::Replay);
  Listen(RoundEvents::onMainMenu, &CourseFlow::LeaveCourse);
  Listen(RoundEvents::onGoToGarageFromGame, &CourseFlow::LeaveCourse);
}

void CourseFlow::Start() {
  if (GameController::instance) GameController::instance->StartGame();
}

// The course's builder and timer run once per scene: a new round is a new scene.
void CourseFlow::Replay() { SceneController::LoadScene(courseScene); }

void CourseFlow::LeaveCourse() { SceneController::LoadScene(menuScene); }
