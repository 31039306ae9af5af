/*
 * Puts police cars into a physics world and checks how they die, what they drop and which events
 * they raise. Some tests let moving bodies collide over several frames; others call the collision
 * and trigger handlers themselves, to control the order and number of contacts. Removed cars are
 * watched through Ref handles, which turn false once the object is gone, and loot is counted by
 * object name. Time is counted in frames, 60 to the second.
 */
#include "round/CopCarScript.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "car/CarExplodeScript.h"
#include "car/Health.h"
#include "car/PlayerCollisionScript.h"
#include "flow/GameController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using engine::GameObject;
using engine::Vec3;

class CopCarScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    coin = engine().CreateTemplate("Coin");
    gem = engine().CreateTemplate("Gem");
  }
  // A floating police car body with its near-miss zone.
  CopCarScript* Cop(Vec3 position) {
    GameObject* car = GameObject::Create("Cop");
    // Inactive until every component and loot setting is in place, so that nothing starts half
    // configured.
    car->SetActive(false);
    car->SetTag("Cop");
    car->transform().SetPosition(position);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1000);
    body->SetUseGravity(false);
    car->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4));
    GameObject* zone = GameObject::Create("NearMissZone", car);
    zone->AddComponent<engine::BoxCollider>(Vec3(8, 2, 8))->SetIsTrigger(true);
    car->AddComponent<CarExplodeScript>();
    auto* cop = car->AddComponent<CopCarScript>();
    cop->CoinTemplate = coin;
    cop->PremiumTemplate = gem;
    // With the gem at 0 and the coins at 1, only the number of coins is left to chance.
    cop->PremiumProbability = 0;
    cop->CoinDropProbability = 1;
    cop->MinNumCoinsSpawn = 2;
    // The upper bound is exclusive: 2 and 5 give two to four coins.
    cop->MaxNumCoinsSpawn = 5;
    car->SetActive(true);
    return cop;
  }
  // Fills in only the other object, whose tag or layer is what tells the contacts in these tests
  // apart.
  engine::Collision ContactWith(GameObject* other) {
    engine::Collision c;
    c.gameObject = other;
    return c;
  }
  int Count(const char* name) {
    int n = 0;
    // The whole condition adds 0 or 1. An object marked for removal can still be in the list, so
    // it is left out.
    for (GameObject* o : engine().objects()) n += o->name() == name && !o->isMarkedForRemoval();
    return n;
  }

  GameObject* coin = nullptr;
  GameObject* gem = nullptr;
};

TEST_F(CopCarScriptTest, TwoPoliceCarsCollidingBothDieAndDropLoot) {
  CopCarScript* a = Cop({-4, 0, 0});
  CopCarScript* b = Cop({4, 0, 0});
  engine::Ref<GameObject> aRef(&a->gameObject()), bRef(&b->gameObject());
  // The cars close in at 20 units a second from 8 apart, so they meet within 0.4 s and the 60
  // frames leave time for both to be removed.
  a->GetComponent<engine::Rigidbody>()->SetVelocity({10, 0, 0});
  b->GetComponent<engine::Rigidbody>()->SetVelocity({-10, 0, 0});
  EventProbe<GameObject*> destroyed(CopCarScript::onCopDestroyed);
  Frames(60);
  EXPECT_FALSE(aRef);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(destroyed.count(), 2);
  const int coins = Count("Coin");
  // Two cars with two to four coins each give 4 to 8.
  EXPECT_GE(coins, 4);
  EXPECT_LE(coins, 8);
}

TEST_F(CopCarScriptTest, LootIsTwoToFourCoinsOrOneGem) {
  for (int i = 0; i < 20; ++i) {
    // Coins of earlier passes are still lying about, so only the difference is checked. The cars
    // are placed 100 apart to keep the passes separate.
    const int before = Count("Coin");
    Cop({0, 0, 100.0f * static_cast<float>(i)})->dieImmediate();
    const int dropped = Count("Coin") - before;
    EXPECT_GE(dropped, 2);
    EXPECT_LE(dropped, 4);
  }
  CopCarScript* lucky = Cop({0, 0, -100});
  lucky->PremiumProbability = 1;
  lucky->dieImmediate();
  EXPECT_EQ(Count("Gem"), 1);
}

TEST_F(CopCarScriptTest, AWreckingHitExplodesTwoSecondsLaterOrAtOnceWhenHitAgain) {
  GameObject* wall = GameObject::Create("Wall");
  wall->SetLayer(CopCarScript::kWreckingLayer);
  GameObject* player = GameObject::Create("Player");
  player->SetTag("Car");

  CopCarScript* cop = Cop({0, 0, 0});
  engine::Ref<GameObject> ref(&cop->gameObject());
  cop->OnCollisionEnter(ContactWith(player));
  EXPECT_FALSE(cop->IsDead()) << "the player without the shield does not hurt a police car";
  // The car learns of the shield through this call, so the same contact that did nothing before
  // now wrecks it.
  cop->SpecialAbility_OnPlayerInvincible(true);
  cop->OnCollisionEnter(ContactWith(player));
  EXPECT_TRUE(cop->IsDead());
  EXPECT_TRUE(cop->GetComponent<CarExplodeScript>()->hasRun);
  // Two seconds are 120 frames: after 115 the car must still exist, after 125 it must be gone.
  Frames(115);
  EXPECT_TRUE(ref);
  Frames(10);
  EXPECT_FALSE(ref) << "gone 2 s after the hit";

  CopCarScript* second = Cop({0, 0, 50});
  engine::Ref<GameObject> secondRef(&second->gameObject());
  second->OnCollisionEnter(ContactWith(wall));
  // Half a second is far short of the two-second delay, so a removal in the next frame can only
  // come from the second hit.
  Frames(30);
  second->OnCollisionEnter(ContactWith(wall));
  Frames(1);
  EXPECT_FALSE(secondRef) << "a second hit while dying kills at once";
}

TEST_F(CopCarScriptTest, NearMissOncePerCarAndNeverFromADeadOne) {
  GameObject* player = GameObject::Create("Player");
  player->SetTag("Car");
  auto* playerCollider = player->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4));
  GameObject* other = GameObject::Create("Other");
  auto* otherCollider = other->AddComponent<engine::BoxCollider>(Vec3(1));
  EventProbe<> nearMiss(CopCarScript::onPlayerNearMiss);

  CopCarScript* cop = Cop({0, 0, 0});
  // An object without the player's tag leaves first; it must neither count nor use up the car's
  // one near miss.
  cop->OnTriggerExit(*otherCollider);
  cop->OnTriggerExit(*playerCollider);
  cop->OnTriggerExit(*playerCollider);
  EXPECT_EQ(nearMiss.count(), 1);

  CopCarScript* dying = Cop({0, 0, 50});
  dying->DIE(0);
  dying->OnTriggerExit(*playerCollider);
  EXPECT_EQ(nearMiss.count(), 1);
  // The flag is set although no event was raised, so on a dying car it does not mean that a near
  // miss was announced.
  EXPECT_TRUE(dying->playerNearMissed);
}

TEST_F(CopCarScriptTest, APoliceCarThatFellOffTheArenaGoesWithoutAnnouncement) {
  CopCarScript* cop = Cop({0, -20, 0});
  engine::Ref<GameObject> ref(&cop->gameObject());
  EventProbe<GameObject*> destroyed(CopCarScript::onCopDestroyed);
  // Five seconds and two frames. Gravity is off, so the car stays at y = -20 and nothing hits it:
  // its height alone has to remove it.
  Frames(5 * 60 + 2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(destroyed.count(), 0);
}

// The third near miss raised the shield: the player's car rams a police car, flings it away
// and keeps its health; the police car explodes 2 seconds later.
TEST_F(CopCarScriptTest, TheShieldedPlayerFlingsAPoliceCarThatExplodesLater) {
  GameController* game = GameObject::Create("Game")->AddComponent<GameController>();
  Frames(1);
  game->StartGame();
  GameObject* player = GameObject::Create("Player");
  player->SetTag("Car");
  player->transform().SetPosition({0, 0, -6});
  auto* body = player->AddComponent<engine::Rigidbody>();
  body->SetMass(1000);
  body->SetUseGravity(false);
  player->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4));
  Health* health = player->AddComponent<Health>();
  auto* collisions = player->AddComponent<PlayerCollisionScript>();
  // The player's collision script and the police car each keep their own note of the shield, so
  // both are told.
  collisions->SpecialAbility_OnPlayerInvincible(true);
  CopCarScript* cop = Cop({0, 0, 0});
  cop->SpecialAbility_OnPlayerInvincible(true);
  engine::Ref<GameObject> ref(&cop->gameObject());
  auto* copBody = cop->GetComponent<engine::Rigidbody>();
  body->SetVelocity({0, 0, 15});

  // Ends on the frame of the hit, so the waits below count from there. The centres are 6 apart at
  // 15 units a second, 24 frames at most, which fits in the limit of 30.
  for (int i = 0; i < 30 && !cop->IsDead(); ++i) Frames(1);
  ASSERT_TRUE(cop->IsDead());
  Frames(3);
  // Both bodies are level and without gravity, so the upward speed comes from the fling and not
  // from the push of the ram.
  EXPECT_GT(copBody->velocity().y, 1.0f) << "flung up and away";
  EXPECT_EQ(health->health, 5);
  // With the 3 frames above this makes 123 since the hit, just past the two-second delay.
  Frames(2 * 60);
  EXPECT_FALSE(ref);
}
