#include "content/CourseScene.h"

#include <nlohmann/json.hpp>

#include "content/CanvasContent.h"
#include "content/CarTemplates.h"
#include "content/SoundClips.h"
#include "flow/GameController.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/ui/Text.h"

namespace content {

namespace {
constexpr const char* kScene = "Scenes/DriftCourse";
constexpr const char* kTimerReadout = "Course/TimerReadout";

// The game's widget tree, with the round timer's read-out among the in-round read-outs.
void BuildCourseCanvas() {
  auto* game = engine::FindObjectOfType<GameController>(true);
  const CanvasScreens screens = BuildCanvas(*game);
  engine::Instantiate(*engine::Prefabs::Load(kTimerReadout), screens.gamePlay);
  // The course ends on its clock, not with an arrest.
  if (engine::GameObject* title = screens.gamePlay->parent()->FindChild("GameOverPanel/Body/Title"))
    if (auto* text = title->GetComponent<engine::Text>()) text->text = "TIME'S UP";
  // No police here, so no near misses to count.
  if (engine::GameObject* meter = screens.gamePlay->FindChild("NearMissMeter"))
    meter->SetActive(false);
  // Nor abilities: the course is driven on grip alone.
  if (engine::GameObject* bar = screens.gamePlay->FindChild("AbilityBar")) bar->SetActive(false);
  game->gameObject().SetActive(true);
}

void BuildCourseScene() {
  BuildCarTemplates();  // made once, by whichever scene comes first
  SoundClips::Get();    // the prefabs name its clips
  const nlohmann::json scene = engine::Assets::ReadJson(kScene);
  engine::Prefabs::BuildScene(scene.at("objects"), engine::Assets::FileOf(kScene).string(),
                              {{"Canvas", BuildCourseCanvas}});
}
}  // namespace

void RegisterCourseScene() { engine::Engine::RegisterScene(kCourseScene, BuildCourseScene); }

}  // namespace content
