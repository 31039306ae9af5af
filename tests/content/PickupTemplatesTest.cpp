#include "content/PickupTemplates.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "pickups/CoinScript.h"
#include "platform/core/Assets.h"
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

// The real coin and gem templates on real physics: a dropped pickup falls and lands, then only
// its reach is left in the physics scene, and the car touching that reach still takes it.
TEST_F(PickupTemplatesTest, ALandedPickupLeavesThePhysicsAndIsStillTaken) {
  const content::PickupTemplates pickups =
      content::BuildPickupTemplates();
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  ground->AddComponent<engine::BoxCollider>(Vec3(200, 1, 200), Vec3(0, -0.5f, 0));
  GameObject* car = GameObject::Create("Player");
  car->SetTag("Car");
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
