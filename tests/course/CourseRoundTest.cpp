#include "course/CourseRound.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/RoundEvents.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "pickups/CoinScript.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "round/RoundData.h"

// Coins count while the course round runs, go to RoundData at game over and are paid when the
// player leaves the ended round, and only then.
TEST_F(EngineTest, TheCoursesCoinsAreKeptForThePanelAndPaidOnLeaving) {
  engine::Online::UseDatabase(std::make_shared<engine::FakeHostedDatabase>());
  DataManager::Instance()->TimeOut = 0.5f;
  engine::GameObject::Create("Course")->AddComponent<CourseRound>();
  Frames(3);
  PlayerDataManager* player = PlayerDataManager::Instance();
  ASSERT_TRUE(player->playerData);
  const int before = player->Currency();
  CoinScript::onPickup.Raise(10, false);
  EXPECT_EQ(RoundData::numCoins, 0) << "nothing counts before the round";
  RoundEvents::startGame.Raise();
  CoinScript::onPickup.Raise(10, false);
  CoinScript::onPickup.Raise(10, false);
  CoinScript::onPickup.Raise(1, true);
  RoundEvents::onGameOver.Raise();
  CoinScript::onPickup.Raise(10, false);
  EXPECT_EQ(RoundData::numCoins, 20);
  EXPECT_EQ(RoundData::numGems, 1);
  RoundEvents::onMainMenu.Raise();
  EXPECT_EQ(player->Currency(), before + 20);
  RoundEvents::restartRound.Raise();
  EXPECT_EQ(player->Currency(), before + 20) << "paid once";
  RoundEvents::startGame.Raise();
  CoinScript::onPickup.Raise(10, false);
  RoundEvents::onMainMenu.Raise();  // left before the time ran out
  RoundEvents::restartRound.Raise();
  EXPECT_EQ(player->Currency(), before + 20) << "a round left while running earns nothing";
}
