#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>

#include "flow/GameController.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "scoring/ScoreManager.h"

// Two headless rounds with the same seed end in the same state; another seed does not.
TEST(HeadlessRunner, TheSameSeedPlaysTheSameRound) {
  engine::LogCapture quiet;
  auto play = [](uint64_t seed) {
    app::HeadlessRunner runner(seed, "simple", -1);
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
