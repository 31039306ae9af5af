#include "app/HeadlessRunner.h"

#include <vector>

#include <gtest/gtest.h>

#include "bots/Bots.h"
#include "car/AICarController.h"
#include "car/Health.h"
#include "data/DataManager.h"
#include "data/GameData.h"
#include "flow/GameController.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "round/CameraControl.h"
#include "round/RoundData.h"
#include "scoring/ScoreManager.h"
#include "services/PopupPanel.h"

// Two headless rounds with the same seed end in the same state; another seed does not. In the
// chase and in the drift course.
TEST(HeadlessRunner, TheSameSeedPlaysTheSameRound) {
  engine::LogCapture quiet;
  for (const app::Mode mode : {app::Mode::Chase, app::Mode::Course}) {
    SCOPED_TRACE(mode == app::Mode::Course ? "course" : "chase");
    auto play = [mode](uint64_t seed) {
      app::HeadlessRunner runner(seed, "simple", -1, true, mode);
      runner.SetRoundTimeLimit(90.0);  // long enough for every kind of event, short under TSan
      const app::RoundResult first = runner.PlayRound();
      const app::RoundResult second = runner.PlayRound();
      return std::make_tuple(app::FormatRound(first), app::FormatRound(second), runner.StateHash());
    };
    const auto a = play(11);
    const auto b = play(11);
    EXPECT_EQ(a, b);
    EXPECT_NE(std::get<2>(a), std::get<2>(play(12)));
    EXPECT_EQ(engine::EventBase::TotalBindings(), 0u);
  }
}

// The game's statics belong to the run: a runner that goes leaves none of them behind for the
// next engine in the process.
TEST(HeadlessRunner, TheGamesStaticsGoBackWhenTheRunnerGoes) {
  engine::LogCapture quiet;
  {
    app::HeadlessRunner runner(3, "simple", -1);
    EXPECT_GT(runner.PlayRound().score, 0);
    ScoreManager::m_Multiplier = 3;
    ScoreManager::canAddScore = false;
    RoundData::numCoins = 4;
    RoundData::numGems = 2;
  }
  EXPECT_EQ(ScoreManager::Score, 0);
  EXPECT_EQ(ScoreManager::m_Multiplier, 1);
  EXPECT_TRUE(ScoreManager::canAddScore);
  EXPECT_EQ(RoundData::numCoins, 0);
  EXPECT_EQ(RoundData::numGems, 0);
  EXPECT_EQ(engine::Time::time, 0.0);
}

TEST(HeadlessRunner, ARoundGoesFromThePlayControlToGameOverAndScores) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(3, "idle", -1);
  const app::RoundResult round = runner.PlayRound();
  EXPECT_EQ(round.index, 1);
  EXPECT_GT(round.seconds, 1.0);
  EXPECT_LT(round.seconds, 20.0) << "a driver that never steers is caught quickly";
  EXPECT_GT(round.score, 0);
  const app::RoundResult replay = runner.PlayRound();
  EXPECT_EQ(replay.index, 2);
  EXPECT_GT(replay.score, 0) << "the replay control starts a new round";
}

// Driving well pays: over the same rounds the simple bot lasts far longer than a driver that
// never steers, and slips past police cars close enough for near misses on the way.
TEST(HeadlessRunner, TheSimpleBotOutlastsTheIdleOneAndScoresNearMisses) {
  engine::LogCapture quiet;
  auto play = [](const char* bot) {
    app::HeadlessRunner runner(2, bot, -1);
    runner.SetRoundTimeLimit(120.0);
    std::vector<app::RoundResult> rounds;
    rounds.reserve(3);
    for (int i = 0; i < 3; ++i) rounds.push_back(runner.PlayRound());
    return rounds;
  };
  const std::vector<app::RoundResult> idle = play("idle");
  const std::vector<app::RoundResult> simple = play("simple");
  double idleSeconds = 0, simpleSeconds = 0;
  int nearMisses = 0;
  for (const app::RoundResult& r : idle) idleSeconds += r.seconds;
  for (const app::RoundResult& r : simple) {
    simpleSeconds += r.seconds;
    nearMisses += r.nearMisses;
  }
  EXPECT_GT(simpleSeconds, 3.0 * idleSeconds);
  EXPECT_GE(nearMisses, 3);
}

TEST(HeadlessRunner, FromTheGameOverPanelBackToTheMenuAndIntoANewRound) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(5, "idle", -1);
  runner.PlayRound();
  auto click = [&](const char* name) {
    engine::GameObject* o = runner.engine().Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(o->GetComponent<engine::Button>()->Click()) << name;
  };
  for (int i = 0; i < 5 * 60; ++i) runner.Frame();  // the panel is up, the wreck gone
  click("MenuButton");
  runner.Frame();
  EXPECT_FALSE(GameController::instance->IsPlaying());
  EXPECT_TRUE(runner.engine().Find("MainMenuUI")->activeSelf());
  EXPECT_NE(runner.engine().FindWithTag("Car"), nullptr) << "a car for the menu";
  EXPECT_TRUE(runner.engine().FindGameObjectsWithTag("Cop").empty()) << "no police in the menu";
  click("PlayButton");
  runner.Frame();
  EXPECT_TRUE(GameController::instance->IsPlaying());
  EXPECT_LT(ScoreManager::Score, 5) << "a new round starts from nothing";
  EXPECT_EQ(runner.engine().FindGameObjectsWithTag("Cop").size(), 2u);
}

// The menu's choice opens the drift course, which plays to game over on its timer, replays
// afresh and leads back to the chase's menu.
TEST(HeadlessRunner, TheDriftCoursePlaysFromTheMenuToGameOverAndBack) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(5, "idle", -1, true, app::Mode::Course);
  const app::RoundResult round = runner.PlayRound();
  EXPECT_EQ(runner.engine().sceneName(), "Scenes/DriftCourse");
  EXPECT_GT(round.seconds, 20.0);
  EXPECT_LT(round.seconds, 45.0) << "a driver that never steers runs out of time";
  // The first gate stands across the start line: driving straight on passes it.
  EXPECT_EQ(round.gatesPassed, 1);
  EXPECT_NE(app::FormatRound(round).find(" gates_passed=1 gates_failed=0 "), std::string::npos);
  EXPECT_EQ(runner.PlayRound().index, 2) << "the replay control opens the course again";
  for (int i = 0; i < 3 * 60; ++i) runner.Frame();  // the panel is up
  engine::GameObject* menu = runner.engine().Find("MenuButton");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->GetComponent<engine::Button>()->Click());
  runner.Frame();
  EXPECT_EQ(runner.engine().sceneName(), "Scenes/TestMainScene");
  EXPECT_FALSE(GameController::instance->IsPlaying());
  EXPECT_TRUE(runner.engine().Find("MainMenuUI")->activeSelf());
  EXPECT_TRUE(runner.engine().FindGameObjectsWithTag("Cop").empty());
  EXPECT_EQ(ScoreManager::m_Multiplier, 1) << "the chase plays as ever";
}

// The runner's time limit ends a round as a crash would: no car is left driving into the next.
TEST(HeadlessRunner, ARoundCutAtTheTimeLimitLeavesNoCarBehind) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(1, "simple", -1);
  runner.SetRoundTimeLimit(5.0);
  const app::RoundResult cut = runner.PlayRound();
  EXPECT_NEAR(cut.seconds, 5.0, 0.05) << "the first round of this seed lasts minutes";
  EXPECT_TRUE(GameController::instance->IsGameOver());
  runner.StartRound();
  runner.Frame();
  EXPECT_TRUE(GameController::instance->IsPlaying());
  EXPECT_EQ(runner.engine().FindGameObjectsWithTag("Car").size(), 1u);
}

namespace {
void Click(app::HeadlessRunner& runner, const char* name) {
  engine::GameObject* o = runner.engine().Find(name);
  ASSERT_NE(o, nullptr) << name;
  EXPECT_TRUE(o->GetComponent<engine::Button>()->Click()) << name;
}
}  // namespace

// The game-over panel shows before the wreck is removed: a player who presses on at once starts
// the next round with the old wreck still in the scene, and it goes a moment later.
TEST(HeadlessRunner, ANewRoundStartedBeforeTheWreckGoesIsFollowedAndChased) {
  engine::LogCapture quiet;
  struct Case {
    const char* name;
    std::vector<const char*> presses;
  };
  for (const Case& c :
       {Case{"replay", {"ReplayButton"}}, Case{"menu, play", {"MenuButton", "PlayButton"}}}) {
    SCOPED_TRACE(c.name);
    app::HeadlessRunner runner(5, "idle", -1);
    runner.PlayRound();
    const PopupPanel* panel = PopupPanel::instance();
    while (!panel->popupPanelObject->activeSelf()) runner.Frame();
    engine::GameObject* wreck = runner.engine().FindWithTag("Car");
    ASSERT_NE(wreck, nullptr) << "the wreck is still there when the panel shows";
    for (const char* press : c.presses) {
      Click(runner, press);
      runner.Frame();
    }
    ASSERT_TRUE(GameController::instance->IsPlaying());
    engine::GameObject* car = Health::FindCarInPlay();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car, wreck);

    for (int i = 0; i < 2 * 60; ++i) runner.Frame();  // the wreck goes meanwhile
    ASSERT_EQ(runner.engine().FindGameObjectsWithTag("Car"), std::vector<engine::GameObject*>{car});
    const auto* rig = runner.engine().FindObjectOfType<CameraControl>();
    EXPECT_TRUE(!rig->targets().empty() && rig->targets()[0].Get() == car) << "the view's car";
    engine::Vec3 offset = rig->transform().position() - car->transform().position();
    offset.y = 0.0f;
    EXPECT_LT(glm::length(offset), 5.0f) << "the rig stays over the new car";
    const auto cops = runner.engine().FindObjectsOfType<AICarController>();
    ASSERT_FALSE(cops.empty());
    for (const AICarController* cop : cops) EXPECT_EQ(cop->target(), car);
  }
}

// The replay control is pressed between frames, before the next frame's physics: the last
// round's police cars that it removes must not wreck the new car in that step. With this seed
// one did, in round 48, which then lasted a single step.
TEST(HeadlessRunner, NoRoundIsLostInItsFirstStep) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(9, "simple", -1);
  runner.SetRoundTimeLimit(20.0);  // only a round's start matters here
  for (int i = 0; i < 48; ++i) {
    const app::RoundResult round = runner.PlayRound();
    EXPECT_GT(round.seconds, 1.0) << app::FormatRound(round);
  }
}

namespace {
// A widget's rectangle in screen pixels.
engine::Rect ScreenRect(const engine::Engine& engine, const engine::GameObject* widget) {
  EXPECT_NE(widget, nullptr);
  if (!widget) return {};
  const float scale = engine.Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
  const engine::Rect r = widget->GetComponent<engine::RectTransform>()->CanvasRect();
  return {r.min * scale, r.size * scale};
}

void ExpectOnScreen(const engine::Rect& r, float width, float height, const char* what) {
  EXPECT_GE(r.min.x, 0.0f) << what;
  EXPECT_GE(r.min.y, 0.0f) << what;
  EXPECT_LE(r.min.x + r.size.x, width) << what;
  EXPECT_LE(r.min.y + r.size.y, height) << what;
}
}  // namespace

// A bot driving a window of any size is told that window's screen: the score sits at its top
// and the game-over panel fits it.
TEST(HeadlessRunner, ABotOnAnyScreenSeesTheInterfaceLaidOutForIt) {
  engine::LogCapture quiet;
  for (const auto& [width, height] :
       {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    app::HeadlessRunner runner(7, "idle", -1);
    auto bot = bots::MakeBot("simple", 7);
    engine::SizedInput onScreen(*bot);
    onScreen.SetScreen(width, height);
    runner.engine().SetInputSource(&onScreen);
    runner.PlayRound();
    while (!PopupPanel::instance()->popupPanelObject->activeSelf()) runner.Frame();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const engine::Rect score = ScreenRect(runner.engine(), runner.engine().Find("Score"));
    ExpectOnScreen(score, w, h, "score");
    EXPECT_GT(score.min.y, h - 150.0f) << "at the top";
    EXPECT_NEAR(score.min.x + score.size.x / 2, w / 2, 1.0f) << "centred";
    const engine::Rect panel =
        ScreenRect(runner.engine(), runner.engine().Find("GameOverPanel")->FindChild("Body"));
    ExpectOnScreen(panel, w, h, "game-over panel");
    EXPECT_NEAR(panel.min.y + panel.size.y / 2, h / 2, 1.0f) << "centred";
    runner.engine().SetInputSource(nullptr);
  }
}

// Closing the window or Ctrl-C stores the game data, mid-round too.
TEST(HeadlessRunner, QuittingStoresTheGameData) {
  engine::LogCapture quiet;
  app::HeadlessRunner runner(2, "simple", 0);
  runner.StartRound();
  for (int i = 0; i < 60; ++i) runner.Frame();
  ASSERT_TRUE(GameController::instance->IsPlaying());
  DataManager::Instance()->gameData->playerData.currency = 4321;  // changed, not yet stored
  const std::filesystem::path file =
      engine::Device::PersistentDataPath().string() + DataManager::kDefaultFileName;
  std::filesystem::remove(file);
  runner.Quit();
  const auto stored = GameData::ReadFromFile(file);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->playerData.currency, 4321);
}
