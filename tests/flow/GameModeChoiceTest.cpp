/*
 * Loads the menu's mode choice from its prefab and clicks its buttons, then compares the stored
 * setting with the colours the buttons show. Play is checked for both modes: one starts a round in
 * the current scene, the other changes the scene. Component types and the course scene have to be
 * registered before either can be used.
 */
#include "flow/GameModeChoice.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "content/ComponentRegistry.h"
#include "flow/GameController.h"
#include "platform/core/Prefabs.h"
#include "platform/device/Settings.h"

using engine::GameObject;

// The menu's shipped mode choice.
class GameModeChoiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterComponentTypes();
    // An empty builder is enough, as the test only looks at the name of the scene that was opened.
    engine::Engine::RegisterScene(GameModeChoice::kCourseScene, [] {});
  }
  // Each call builds another instance and gives it a frame to show the stored mode. Earlier
  // instances stay in the scene.
  GameModeChoice* Choice() {
    auto* choice = engine::Instantiate(*engine::Prefabs::Load("Course/ModeChoice"))
                       ->GetComponent<GameModeChoice>();
    Frames(1);
    return choice;
  }
  static engine::Color Shown(const engine::Ref<engine::Button>& button) {
    return button->gameObject().GetComponent<engine::Image>()->color;
  }
};

TEST_F(GameModeChoiceTest, TheChoiceIsShownAndKeptBetweenLaunches) {
  GameModeChoice* choice = Choice();
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Chase) << "the chase at first";
  EXPECT_EQ(Shown(choice->chaseButton), choice->selectedColor);
  EXPECT_TRUE(choice->courseButton->Click());
  EXPECT_EQ(Shown(choice->courseButton), choice->selectedColor);
  EXPECT_EQ(Shown(choice->chaseButton), choice->idleColor);
  EXPECT_TRUE(choice->switchButton->Click()) << "the keys and the pad switch the row";
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Chase);
  // Back to the course before the reload. The chase is also the value used when nothing is stored,
  // so it could not show that the setting was kept.
  choice->switchButton->Click();
  engine::Settings::Reload();  // a new launch reads the stored settings
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Course);
  EXPECT_EQ(Shown(Choice()->courseButton), choice->selectedColor);
  engine::Settings::SetInt(GameModeChoice::kModeKey, 7);
  EXPECT_EQ(GameModeChoice::StoredMode(), GameModeChoice::Mode::Chase) << "an unknown value";
}

TEST_F(GameModeChoiceTest, PlayStartsTheChaseHereOrOpensTheCourse) {
  auto* game = GameObject::Create("GameController")->AddComponent<GameController>();
  GameModeChoice* choice = Choice();
  EventProbe<> start(RoundEvents::startGame);
  choice->Play();
  EXPECT_EQ(start.count(), 1);
  EXPECT_TRUE(game->IsPlaying());
  // Leaves the running round, so that the second Play starts from the menu just as the first did.
  game->GoMainMenu();
  choice->ChooseCourse();
  choice->Play();
  EXPECT_EQ(start.count(), 1) << "the course starts its own round";
  Frames(1);
  EXPECT_EQ(engine::Engine::Current().sceneName(), GameModeChoice::kCourseScene);
}
