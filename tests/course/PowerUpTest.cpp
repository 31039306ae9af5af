/*
 * Checks what touching a score power-up does over time: the boost sets the score multiplier, lasts
 * ten seconds and ends, and the object is removed ten seconds after that. The tests feed the car's
 * collider to the trigger handler by hand and, where time matters, step frames, sixty to a second.
 * The outcome is read from ScoreManager's static multiplier and score, from probes on the raised
 * events and from whether the object still exists.
 */
#include "course/PowerUpScore.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Prefabs.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "scoring/ScoreManager.h"

using engine::GameObject;

// The shipped score power-up, and the player's car that touches it.
class PowerUpTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterComponentTypes();
    car = GameObject::Create("Car");
    car->SetTag("Car");
    carCollider = car->AddComponent<engine::BoxCollider>(engine::Vec3(2, 1, 4));
    carCollider->transform().SetPosition({100, 0, 0});
    powerUp = engine::Instantiate(*engine::Prefabs::Load("Course/PowerUpScore"))
                  ->GetComponent<PowerUpScore>();
    Frames(1);
  }
  bool Hidden() const {
    for (auto* r : powerUp->GetComponentsInChildren<engine::MeshRenderer>())
      if (r->enabled()) return false;
    return !powerUp->GetComponent<engine::BoxCollider>()->enabled();
  }
  GameObject* car = nullptr;
  engine::BoxCollider* carCollider = nullptr;
  PowerUpScore* powerUp = nullptr;
};

TEST_F(PowerUpTest, TheScoreBoostDoublesForTenSecondsThenGoesToOne) {
  // Starting from 3 tells setting from scaling: the boost must give 2, not 6, and its end must
  // give 1, not 3 again.
  ScoreManager::SetMultiplier(3);
  EventProbe<GameObject*> despawn(PowerUp::onPowerUpDespawn);
  engine::Ref<GameObject> object(&powerUp->gameObject());
  powerUp->OnTriggerEnter(*carCollider);
  EXPECT_EQ(despawn.count(), 1);
  EXPECT_EQ(ScoreManager::m_Multiplier, 2);
  EXPECT_TRUE(Hidden());
  ScoreManager::AddScore(5);
  EXPECT_EQ(ScoreManager::Score, 10);
  // 598 frames stay just under ten seconds; the three after them reach 601 and cross it.
  Frames(10 * 60 - 2);
  EXPECT_EQ(ScoreManager::m_Multiplier, 2);
  Frames(3);
  EXPECT_EQ(ScoreManager::m_Multiplier, 1) << "whatever it was before";
  EXPECT_EQ(powerUp->powerUpState, PowerUpState::IsExpiring);
  Frames(10 * 60 - 2);
  EXPECT_TRUE(object);
  Frames(3);
  EXPECT_FALSE(object) << "removed 10 seconds after it expired";
}

TEST_F(PowerUpTest, APowerUpIsCollectedOnceAndOnlyByThePlayersCar) {
  EventProbe<int> boost(ScoreManager::onScoreBoost);
  GameObject* other = GameObject::Create("Cop");
  powerUp->Collect(other);
  EXPECT_EQ(powerUp->powerUpState, PowerUpState::InAttractMode);
  powerUp->OnTriggerEnter(*carCollider);
  powerUp->OnTriggerEnter(*carCollider);
  powerUp->Collect(car);
  // One raise in all: the cop's attempt and both repeats by the car add nothing.
  EXPECT_EQ(boost.count(), 1);
}

TEST_F(PowerUpTest, OneThatExpiresAtOnceBoostsAndEndsTheBoostStraightAway) {
  engine::LogCapture log;
  EventProbe<int> boost(ScoreManager::onScoreBoost);
  powerUp->expiresImmediately = true;
  powerUp->OnTriggerEnter(*carCollider);
  // Collecting raises the boost and its end within the one call, with no frame between; the
  // assertion stops the test before calls[1] could be read out of range.
  ASSERT_EQ(boost.count(), 2);
  EXPECT_EQ(std::get<0>(boost.calls[0]), 2);
  EXPECT_EQ(std::get<0>(boost.calls[1]), 1);
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(log.Contains("Power Up collected, issuing payload for: "));
  EXPECT_TRUE(log.Contains("Power Up has expired, removing after a delay for: "));
  engine::Ref<GameObject> object(&powerUp->gameObject());
  Frames(10 * 60 + 2);
  EXPECT_FALSE(object);
  // Removing the object must not announce the end a second time.
  EXPECT_EQ(boost.count(), 2);
}

// Leaving the course before the boost ran out must not leave every later point doubled.
TEST_F(PowerUpTest, ABoostWhosePowerUpGoesEarlyEnds) {
  powerUp->OnTriggerEnter(*carCollider);
  engine::Destroy(&powerUp->gameObject());
  Frames(1);
  EXPECT_EQ(ScoreManager::m_Multiplier, 1);
}
