/*
 * Sends near misses, frames and round events through a score manager, its policy and a round
 * manager, and checks the total in the static ScoreManager::Score. Points reach it from two sides:
 * near misses as they are raised, and ticks that the policy adds as frames pass. Build creates the
 * objects and lets a frame go by, so the tests that count exact points set Score back to 0 before
 * they start counting.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "car/Health.h"
#include "flow/GameController.h"
#include "round/CopCarScript.h"
#include "round/RoundManager.h"
#include "scoring/CopModeScorePolicy.h"
#include "scoring/ScoreManager.h"

using engine::GameObject;

class ScoreTest : public EngineTest {
 protected:
  // The scoring pair and the round manager, in the given order of creation (and so of
  // subscription).
  void Build(bool roundManagerFirst) {
    if (roundManagerFirst) round = GameObject::Create("Round")->AddComponent<RoundManager>();
    GameObject* scoring = GameObject::Create("Scoring");
    manager = scoring->AddComponent<ScoreManager>();
    policy = scoring->AddComponent<CopModeScorePolicy>();
    // The bounds are compared with timePlayed, so a test can jump to a factor by setting that
    // field instead of running many frames.
    policy->ScoreIncrementTime = {10, 20, 30, 40, 50, 60, 70};
    if (!roundManagerFirst) round = GameObject::Create("Round")->AddComponent<RoundManager>();
    Frames(1);
  }
  void NearMiss() { CopCarScript::onPlayerNearMiss.Raise(); }

  ScoreManager* manager = nullptr;
  CopModeScorePolicy* policy = nullptr;
  RoundManager* round = nullptr;
};

TEST_F(ScoreTest, NearMissWalkThrough) {
  Build(false);
  policy->ScoreIncrement = 0;  // near-miss points only
  round->ContinueRound();
  ScoreManager::Score = 0;
  EventProbe<> shield(RoundEvents::onPlayerInvincible);
  EventProbe<int> added(ScoreManager::onAddScore);

  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 30);
  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 60);
  EXPECT_EQ(shield.count(), 0);
  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 90);
  EXPECT_EQ(shield.count(), 1) << "the third near miss asks for the shield";
  // The bonus started by the third near miss is running, so this one brings 90 + 10 = 100 and
  // leaves the count at 3.
  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 100) << "during the bonus only the policy's 10";
  EXPECT_EQ(round->nearMisses(), 3);
  // Passing false ends the bonus: 100 + 20 = 120, and the count of near misses starts over from 0.
  round->SpecialAbility_OnPlayerInvincible(false);
  EXPECT_EQ(ScoreManager::Score, 120) << "the end of the bonus scores 20";
  EXPECT_EQ(round->nearMisses(), 0);
  // The event carries the new total, 120, not the 20 points just added.
  EXPECT_EQ(std::get<0>(added.calls.back()), 120);
}

// Whichever of the score manager and the round manager hears the round start first, a new
// round starts at 0 points.
TEST_F(ScoreTest, ANewRoundStartsAtZeroPointsInEitherSubscriptionOrder) {
  for (bool roundManagerFirst : {false, true}) {
    // Without a fresh engine the second pass would still have the objects and subscriptions of the
    // first order.
    RestartEngine();
    Build(roundManagerFirst);
    GameObject* controller = GameObject::Create("GameController");
    GameController* game = controller->AddComponent<GameController>();
    Frames(1);
    game->StartGame();
    EXPECT_EQ(ScoreManager::Score, 0) << roundManagerFirst;
    for (int i = 0; i < 3; ++i) NearMiss();  // the bonus is running at the death
    Health::onPlayerDeath.Raise();
    EXPECT_GT(ScoreManager::Score, 0);
    game->Restart2();
    EXPECT_EQ(ScoreManager::Score, 0) << roundManagerFirst;
    for (int i = 0; i < 3; ++i) NearMiss();
    game->GoMainMenu();
    EXPECT_EQ(ScoreManager::Score, 0) << roundManagerFirst;
  }
}

TEST_F(ScoreTest, NothingScoresAfterTheDeathUntilTheNextRound) {
  Build(false);
  round->ContinueRound();
  Frames(30);
  ASSERT_GT(ScoreManager::Score, 0);
  engine::LogCapture log;
  Health::onPlayerDeath.Raise();
  // Read after the event has been raised, so points its handlers may add belong to the expected
  // total.
  const int atDeath = ScoreManager::Score;
  NearMiss();
  Frames(60);
  EXPECT_EQ(ScoreManager::Score, atDeath);
  EXPECT_TRUE(log.Contains("<ScoreManager>: Cannot add score right now, player probably is dead"));
  ScoreManager::SubScore(5);
  EXPECT_EQ(ScoreManager::Score, atDeath - 5) << "SubScore applies even while refusing";
  RoundEvents::OnContinueRound.Raise();
  Frames(30);
  EXPECT_GT(ScoreManager::Score, atDeath - 5);
}

// The course's round ends when its time runs out, with the car still driving.
TEST_F(ScoreTest, TimePointsStopWhenARoundEndsWithoutAWreck) {
  Build(false);
  Frames(30);
  RoundEvents::onGameOver.Raise();
  const int atEnd = ScoreManager::Score;
  ASSERT_GT(atEnd, 0);
  Frames(60);
  EXPECT_EQ(ScoreManager::Score, atEnd);
  RoundEvents::restartRound.Raise();
  Frames(30);
  EXPECT_GT(ScoreManager::Score, 0) << "the next round ticks again";
}

TEST(ScoreFactor, StepsAtTheBoundsOfTheTable) {
  const std::vector<float> t = {10, 20, 30, 40, 50, 60, 70};
  // A time equal to a bound already has the higher factor: 9.99 gives 1, 10 gives 2. The factor
  // doubles from bound to bound until 60 gives 64; the seventh bound, 70, adds nothing, as 1000
  // still gives 64.
  const std::pair<float, int> cases[] = {{0, 1},  {9.99f, 1}, {10, 2},  {19.9f, 2}, {20, 4},
                                         {30, 8}, {40, 16},   {50, 32}, {60, 64},   {1000, 64}};
  for (auto [time, factor] : cases) EXPECT_EQ(CopModeScorePolicy::FactorFor(time, t), factor);
}

TEST_F(ScoreTest, AtFactor64ExactlyOneTickPerFrame) {
  Build(false);
  EventProbe<int> factor(CopModeScorePolicy::OnScoreFactorChanged);
  // 61 lies past the sixth bound, 60, which selects factor 64.
  policy->timePlayed = 61;
  ScoreManager::Score = 0;
  Frames(10);
  EXPECT_EQ(ScoreManager::Score, 10);
  EXPECT_EQ(factor.count(), 10) << "raised every frame, changed or not";
  EXPECT_EQ(std::get<0>(factor.calls.back()), 64);
}

TEST_F(ScoreTest, FactorOneTicksAboutTenTimesASecond) {
  Build(false);
  ScoreManager::Score = 0;
  Frames(60);
  // The timer restarts from 0, not from the overshoot: a tick every 6th or 7th frame.
  EXPECT_GE(ScoreManager::Score, 8);
  // A tick every 7th frame gives 60 / 7, so 8 whole ticks, and one every 6th frame gives 60 / 6 =
  // 10.
  EXPECT_LE(ScoreManager::Score, 10);
}

TEST_F(ScoreTest, MultiplierAppliesToAllPointsAndSurvivesARestart) {
  Build(false);
  policy->ScoreIncrement = 0;
  round->ContinueRound();
  ScoreManager::SetMultiplier(3);
  RoundEvents::restartRound.Raise();
  ScoreManager::Score = 0;
  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 90);
  // Points already scored are not rescaled: 30 * 3 = 90 stays, and the next near miss adds 30 * 1.
  ScoreManager::SetMultiplier(1);
  NearMiss();
  EXPECT_EQ(ScoreManager::Score, 120);
}
