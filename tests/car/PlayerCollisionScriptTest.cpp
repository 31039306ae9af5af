/*
 * Checks what a collision does to the player's car, by giving hand-made collisions to the scripts
 * instead of letting bodies meet. The fixture builds a running game and a car whose health starts
 * at 5; a deadly hit passes from the collision script to the health, ends the playing state and
 * sets off the death effect. Frames are run where start-up or physics has to catch up.
 */
#include "car/PlayerCollisionScript.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "car/CarDeathEffectScript.h"
#include "car/Health.h"
#include "flow/GameController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vec3;

class PlayerCollisionScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    game = GameObject::Create("Game")->AddComponent<GameController>();
    car = GameObject::Create("Player");
    car->SetTag("Car");
    car->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    health = car->AddComponent<Health>();
    script = car->AddComponent<PlayerCollisionScript>();
    script->LayersToCollideWith = {12};
    // One frame lets the new components start before the round begins. Without StartGame the hits
    // would be ignored, as contacts count only in the playing state.
    Frames(1);
    game->StartGame();
  }
  // The collision borrows the local contact through a span of length 1, so it is valid just for
  // this direct call. The other object needs no body: its rigidbody is then null.
  void Hit(GameObject* other, Vec3 point = Vec3(0)) {
    engine::ContactPoint contact{point, Vec3(0, 0, 1), 0, nullptr, nullptr};
    engine::Collision c;
    c.gameObject = other;
    c.rigidbody = other->GetComponent<engine::Rigidbody>();
    c.contacts = std::span<const engine::ContactPoint>(&contact, 1);
    script->OnCollisionEnter(c);
  }
  GameObject* Other(const char* tag, int layer) {
    GameObject* o = GameObject::Create(tag);
    o->SetTag(tag);
    o->SetLayer(layer);
    return o;
  }

  GameController* game = nullptr;
  GameObject* car = nullptr;
  Health* health = nullptr;
  PlayerCollisionScript* script = nullptr;
};

TEST_F(PlayerCollisionScriptTest, PoliceCarsAndDeadlyLayersWreckTheCarOthersDoNot) {
  EventProbe<> death(Health::onPlayerDeath);
  // Layer 0 with no special tag is harmless; the wall is deadly by its layer 12, a police car on
  // layer 0 by its tag.
  Hit(Other("Untagged", 0));
  EXPECT_EQ(health->health, 5);
  Hit(Other("Wall", 12));
  EXPECT_EQ(health->health, -95);
  EXPECT_EQ(death.count(), 1);
  EXPECT_FALSE(game->IsPlaying());
  Hit(Other("Cop", 0));
  EXPECT_EQ(health->health, -95) << "no contacts count outside the playing state";
}

TEST_F(PlayerCollisionScriptTest, APoliceCarWrecksTheUnshieldedCar) {
  Hit(Other("Cop", 0));
  EXPECT_EQ(health->health, -95);
}

TEST_F(PlayerCollisionScriptTest, TheShieldedCarTakesNoDamageAndPushesPoliceCars) {
  script->SpecialAbility_OnPlayerInvincible(true);
  GameObject* cop = Other("Cop", 0);
  cop->transform().SetPosition({0, 0, 3});
  auto* copBody = cop->AddComponent<engine::Rigidbody>();
  copBody->SetUseGravity(false);
  copBody->SetMass(1000);
  cop->AddComponent<engine::BoxCollider>(Vec3(1));
  // The contact at z = 1 and the police car at z = 3 give a push along +z. Gravity is off, so it
  // cannot eat into the lift.
  Hit(cop, {0, 0, 1});
  Hit(Other("Wall", 12));
  Frames(2);
  EXPECT_EQ(health->health, 5);
  EXPECT_GT(copBody->velocity().z, 1.0f) << "pushed away from the contact point";
  EXPECT_GT(copBody->velocity().y, 0.5f) << "and lifted";
}

TEST_F(PlayerCollisionScriptTest, TheWreckIsThrownUpAndPuffsDustWhereItLands) {
  GameObject* dust = engine().CreateTemplate("Dust");
  auto* effect = car->AddComponent<CarDeathEffectScript>();
  effect->ParticleDust = dust;
  Frames(1);
  Hit(Other("Cop", 0));
  EXPECT_TRUE(effect->IsPlayerDead);
  Frames(2);
  EXPECT_GT(car->GetComponent<engine::Rigidbody>()->velocity().y, 1.0f);

  engine::ContactPoint points[2] = {{Vec3(1, 0, 0), Vec3(0, 1, 0), 0, nullptr, nullptr},
                                    {Vec3(2, 0, 0), Vec3(0, 1, 0), 0, nullptr, nullptr}};
  engine::Collision landing;
  landing.gameObject = Other("Ground", 0);
  landing.contacts = points;
  // Hit reaches only the collision script, so the landing goes to the effect directly, once the
  // car is dead. Two contact points give two puffs.
  effect->OnCollisionEnter(landing);
  int puffs = 0;
  for (GameObject* o : engine().objects()) puffs += o->name() == "Dust";
  EXPECT_EQ(puffs, 2);
}
