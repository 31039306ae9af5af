#include "content/PickupTemplates.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "PairProbe.h"
#include "abilities/SpecialAbilityScript.h"
#include "base/PhysicsLayers.h"
#include "pickups/CoinScript.h"
#include "platform/core/Assets.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class PickupTemplatesTest : public EngineTest {
 protected:
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
};

// Coins, gems and ability pickups dropped among police cars, against a wall, onto the ground:
// their reach meets the player's car alone, which still takes them as it comes near.
TEST_F(PickupTemplatesTest, APickupsReachPairsWithThePlayersCarAlone) {
  const content::PickupTemplates pickups = content::BuildPickupTemplates();
  GameObject* abilityPickup = engine::Prefabs::Load("Pickups/AbilityPickup");
  SpecialAbilityItem item;
  abilityPickup->GetComponent<SpecialAbilityScript>()->SetSpecialAbilityItem(&item);
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  ground->SetLayer(kGroundLayer);
  ground->AddComponent<engine::BoxCollider>(Vec3(200, 1, 200), Vec3(0, -0.5f, 0));
  GameObject* wall = GameObject::Create("Wall");
  wall->SetLayer(kWreckingLayer);
  wall->AddComponent<engine::BoxCollider>(Vec3(1, 4, 1), Vec3(2.0f, 2, 0));
  GameObject* police = GameObject::Create("Police");
  police->SetTag("Cop");
  police->SetLayer(kPoliceLayer);
  police->transform().SetPosition({-2.2f, 0.5f, 0});
  police->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  police->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4));
  // Turned, so that its bounds reach the pickup some steps before its box does.
  GameObject* car = GameObject::Create("Player");
  car->SetTag("Car");
  car->transform().SetRotation(engine::AngleAxis(45.0f, Vec3(0, 1, 0)));
  car->AddComponent<engine::Rigidbody>()->SetMass(1000.0f);
  car->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4), Vec3(0, 0.5f, 0));

  // A landed coin is pulled to the car and may be taken in the step its reach first pairs with
  // the car, so the pairs are looked at over all three.
  std::set<std::string> met;
  EventProbe<int, bool> coinsTaken(CoinScript::onPickup);
  EventProbe<SpecialAbilityItem*> abilitiesTaken(SpecialAbilityScript::onSpecialPickedUp);
  for (GameObject* pickup : {pickups.coin, pickups.gem, abilityPickup}) {
    SCOPED_TRACE(pickup->name());
    car->transform().SetPosition({0, 0.05f, 12});
    const engine::Ref<GameObject> copy(
        engine::Instantiate(*pickup, Vec3(0, 1.5f, 0), engine::Quat(1, 0, 0, 0)));
    engine::Collider* reach = nullptr;
    for (engine::Collider* c : copy->GetComponents<engine::Collider>())
      if (c->isTrigger()) reach = c;
    ASSERT_TRUE(reach);
    // The car creeps up from the side away from the police car and the wall.
    for (int frame = 0; frame < 120 && copy; ++frame) {
      Frames(1);
      if (!copy) break;
      const std::set<std::string> now = PairedWith(*reach);
      met.insert(now.begin(), now.end());
      car->transform().SetPosition(car->transform().position() - Vec3(0, 0, 0.1f));
    }
    EXPECT_FALSE(copy) << "taken";
  }
  EXPECT_EQ(met, std::set<std::string>{"Player"});
  EXPECT_EQ(coinsTaken.count(), 2);
  EXPECT_EQ(abilitiesTaken.count(), 1);
}

// The real coin and gem templates on real physics: a dropped pickup falls and lands, then only
// its reach is left in the physics scene, and the car touching that reach still takes it.
TEST_F(PickupTemplatesTest, ALandedPickupLeavesThePhysicsAndIsStillTaken) {
  const content::PickupTemplates pickups = content::BuildPickupTemplates();
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  ground->AddComponent<engine::BoxCollider>(Vec3(200, 1, 200), Vec3(0, -0.5f, 0));
  // Turned, so that its bounds reach the pickup some steps before its box does.
  GameObject* car = GameObject::Create("Player");
  car->SetTag("Car");
  car->transform().SetRotation(engine::AngleAxis(45.0f, Vec3(0, 1, 0)));
  car->transform().SetPosition({60, 0.05f, 0});  // beyond the pull
  car->AddComponent<engine::Rigidbody>()->SetMass(1000.0f);
  car->AddComponent<engine::BoxCollider>(Vec3(2, 1, 4), Vec3(0, 0.5f, 0));

  for (GameObject* pickup : {pickups.coin, pickups.gem}) {
    SCOPED_TRACE(pickup->name());
    GameObject* copy = engine::Instantiate(*pickup, Vec3(0, 1.5f, 0), engine::Quat(1, 0, 0, 0));
    engine::Ref<GameObject> ref(copy);
    auto* coin = copy->GetComponent<CoinScript>();
    Frames(60);
    ASSERT_TRUE(coin->HasLanded());
    EXPECT_FALSE(copy->GetComponent<engine::Rigidbody>()) << "the body is gone once landed";
    EXPECT_EQ(engine::PhysicsWorld::Current().bodyCount(), 1u) << "only the car's body is left";
    for (engine::Collider* c : copy->GetComponentsInChildren<engine::Collider>())
      EXPECT_TRUE(c->isTrigger()) << "only the reach is left";

    EventProbe<int, bool> taken(CoinScript::onPickup);
    Frames(10);
    EXPECT_EQ(taken.count(), 0) << "nobody near";
    car->transform().SetPosition({2.5f, 0.05f, 0});
    Frames(2);
    EXPECT_EQ(taken.count(), 1);
    EXPECT_FALSE(ref);
    car->transform().SetPosition({60, 0.05f, 0});
    Frames(2);
  }
}

}  // namespace
