/*
 * Drives a GameController through its states by direct calls and raised events, then checks the
 * result in event counts, in the active flags of the menu objects and in the log. The fixture
 * gives each test a controller that has already lived through one frame. The tests of the version
 * check hand the list text straight to the controller or serve it from a fake hosted database. The
 * last test runs a whole round with scoring and player data, to follow a score from the end of the
 * round to the highscore event.
 */
#include "flow/GameController.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "car/Health.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "platform/device/Device.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "scoring/ScoreManager.h"

using engine::GameObject;

class GameControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    controller = GameObject::Create("GameController")->AddComponent<GameController>();
    Frames(1);
  }
  GameController* controller = nullptr;
};

TEST_F(GameControllerTest, ARoundEndsOnceWhateverReportsItsEnd) {
  EventProbe<> over(RoundEvents::onGameOver);
  EventProbe<> afterDelay(RoundEvents::onAfterGameOverDelay);
  // At 60 frames a second the 55 frames below are about 0.92 s, just short of this delay, and the
  // 10 after them bring it to about 1.08 s.
  controller->gameOverShowPanelDelay = 1.0f;
  controller->StartGame();
  EXPECT_TRUE(controller->IsPlaying());

  // Three reports of one end arrive in the same frame, the last two with opposite flags. The first
  // ends the round and the others must change nothing. A second delayed sequence would also have
  // fallen due by the last check and raised the count to 2.
  Health::onPlayerDeath.Raise();
  controller->GameOver(true);
  controller->GameOver(false);
  EXPECT_EQ(over.count(), 1);
  EXPECT_FALSE(controller->IsPlaying());
  EXPECT_TRUE(controller->IsGameOver());

  Frames(55);
  EXPECT_EQ(afterDelay.count(), 0) << "the panel waits the scene's delay";
  Frames(10);
  EXPECT_EQ(afterDelay.count(), 1) << "one sequence for the one round end";
}

TEST_F(GameControllerTest, GameOverWithoutDelayShowsThePanelOnTheNextFrame) {
  EventProbe<> afterDelay(RoundEvents::onAfterGameOverDelay);
  controller->StartGame();
  controller->GameOver(false);
  // The event is not raised inside the call even with no delay set, so a caller of GameOver can
  // finish its own work before the panel appears.
  EXPECT_EQ(afterDelay.count(), 0);
  Frames(1);
  EXPECT_EQ(afterDelay.count(), 1);
}

TEST_F(GameControllerTest, ContinueIsAllowedOncePerRound) {
  EventProbe<> continued(RoundEvents::OnContinueRound);
  controller->StartGame();
  controller->GameOver(false);
  EXPECT_TRUE(controller->CanContinue());
  // True takes the offer and resumes the round, while false lets the round end. Resuming uses up
  // the one continue, which is why CanContinue turns false while the round is being played again.
  controller->ContinuePopupUI_OnContinueRound(true);
  EXPECT_EQ(continued.count(), 1);
  EXPECT_TRUE(controller->IsPlaying());
  EXPECT_FALSE(controller->CanContinue());

  controller->GameOver(false);
  controller->ContinuePopupUI_OnContinueRound(false);  // already ended: nothing more
  EXPECT_TRUE(controller->IsGameOver());
  GameController* game = controller;
  // Each way out of a round must give the continue back, or the next round would begin without
  // one.
  const std::function<void()> leaves[] = {[game] { game->Restart2(); },
                                          [game] { game->GoMainMenu(); },
                                          [game] { game->GoToGarageShop(); }};
  for (const auto& leave : leaves) {
    // Uses the continue up again, since the way out tried in the pass before has just restored it.
    // Without this call the check after leave() would pass on a leftover value.
    controller->ContinueRound();
    EXPECT_FALSE(controller->CanContinue());
    leave();
    EXPECT_TRUE(controller->CanContinue());
    EXPECT_FALSE(controller->IsGameOver());
  }
}

TEST_F(GameControllerTest, MenusFollowTheState) {
  GameObject* menu = GameObject::Create("MainMenu");
  GameObject* hud = GameObject::Create("GamePlay");
  GameObject* inGame = GameObject::Create("InGame");
  GameObject* menuOnly = GameObject::Create("MenuOnly");
  // The objects are assigned after the controller's first frame, so it has to look at these fields
  // when the state changes and cannot rely on what it saw at start-up.
  controller->MainMenuUI = menu;
  controller->GamePlayUI = hud;
  controller->ObjectsToActivateOnStartGame = {inGame};
  controller->ObjectsToHideInGameButShowInMenu = {menuOnly};
  EventProbe<> mainMenu(RoundEvents::onMainMenu);

  controller->StartGame();
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_FALSE(menuOnly->activeSelf());
  controller->GameOver(false);
  controller->GoMainMenu();
  EXPECT_EQ(mainMenu.count(), 1);
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_TRUE(menuOnly->activeSelf());
  EXPECT_TRUE(inGame->activeSelf()) << "left as it is by the main menu";
  EXPECT_FALSE(controller->IsPlaying());
}

TEST(GameControllerVersions, BlockedVersionsAreMatchedExactly) {
  std::string error;
  // The result can be empty as a whole, which means the text was refused, or hold a list that may
  // itself have no entries. Callers must tell the two apart: "null" below is a valid answer that
  // blocks nothing.
  const auto list = GameController::ParseBlockedVersions(R"(["1.0.3","1.0.4"])", error);
  ASSERT_TRUE(list);
  EXPECT_EQ(*list, (std::vector<std::string>{"1.0.3", "1.0.4"}));
  EXPECT_TRUE(GameController::ParseBlockedVersions("null", error)->empty());
  EXPECT_EQ(*GameController::ParseBlockedVersions(R"([ "1.0.4" ])", error),
            std::vector<std::string>{"1.0.4"});
  // In turn: no text, an unclosed array, an object, an array holding a number, and a bare string.
  // Even valid JSON is refused unless it is null or an array of strings.
  for (const char* bad : {"", "[", "{\"a\":1}", "[1]", "\"1.0.4\""}) {
    // Cleared for each case, so that a message left by the case before cannot satisfy the check
    // below.
    error.clear();
    EXPECT_FALSE(GameController::ParseBlockedVersions(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST_F(GameControllerTest, TheUpdatePopupOpensOnlyForTheRunningVersion) {
  GameObject* popup = GameObject::Create("UpdatePopup");
  popup->SetActive(false);
  controller->m_UpdatePopup = popup;
  const std::string running = engine::Device::ApplicationVersion();
  engine::LogCapture log;

  // The second entry is the running version with a 0 added, so a running 1.2 would be listed as
  // 1.20. A comparison by prefix would open the popup here.
  controller->OnBlockedVersionsReceived("[\"1.0.3\",\"" + running + "0\"]");
  controller->OnBlockedVersionsReceived("null");
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_TRUE(log.lines().empty()) << "null opens nothing and logs nothing";

  controller->OnBlockedVersionsReceived("<html>");
  EXPECT_TRUE(log.Contains("<GameController>: "));
  EXPECT_FALSE(popup->activeSelf());

  controller->OnBlockedVersionsReceived("[\"1.0.3\",\"" + running + "\"]");
  EXPECT_TRUE(popup->activeSelf());
}

// The version check reads the hosted list once at start; a failed read is only logged.
TEST_F(GameControllerTest, TheVersionCheckReadsTheHostedListAtStart) {
  auto database = std::make_shared<engine::FakeHostedDatabase>();
  engine::Online::UseDatabase(database);
  database->Put("BlacklistedVersions", {"0.9", engine::Device::ApplicationVersion()});
  GameObject* popup = GameObject::Create("UpdatePopup");
  popup->SetActive(false);
  GameObject* object = GameObject::Create("Second");
  // Kept inactive until the popup is assigned, because the check belongs to the controller's start
  // and its answer needs the popup to open.
  object->SetActive(false);
  // The scene's controller is gone: a new first one starts the check.
  engine::Destroy(&controller->gameObject());
  // Removal takes effect with the frame. Until then the old controller still counts as the first
  // one, and afterwards the fixture's pointer must not be used.
  Frames(1);
  GameController* fresh = object->AddComponent<GameController>();
  fresh->m_UpdatePopup = popup;
  object->SetActive(true);
  Frames(3);
  EXPECT_TRUE(popup->activeSelf());

  database->readError = "offline";
  engine::LogCapture log;
  // The second controller has to go as well, or the third would not be the first of its kind and
  // would start no check.
  engine::Destroy(object);
  Frames(1);
  GameObject::Create("Third")->AddComponent<GameController>();
  Frames(3);
  EXPECT_TRUE(log.Contains("<GameController>: offline"));
}

TEST_F(GameControllerTest, TheHighscoreGetsTheScoreAtGameOver) {
  engine::Online::UseDatabase(std::make_shared<engine::FakeHostedDatabase>());
  DataManager::Instance()->TimeOut = 0.5f;
  Frames(3);
  // The highscore is kept in the game data, so the round is only worth playing once that data is
  // there.
  ASSERT_TRUE(DataManager::Instance()->gameData);
  GameObject::Create("Scoring")->AddComponent<ScoreManager>();
  EventProbe<int> best(PlayerDataManager::onHighscoreChangedEvent);
  controller->StartGame();
  ScoreManager::Score = 420;
  controller->GameOver(true);
  ScoreManager::Score = 999;  // points after the end do not count
  Frames(120);
  ASSERT_GE(best.count(), 1);
  // The event may be raised more than once, so the last value is the one that counts: 420, the
  // score when the round ended, and not the 999 set afterwards.
  EXPECT_EQ(std::get<0>(best.calls.back()), 420);
}
