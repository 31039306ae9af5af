/*
 * Checks that a police car taken back out of the pool matches a newly made one. One copy chases
 * the player, meets a shield and oil, and is wrecked, which disturbs its scripts and its body, and
 * then it is left until the engine keeps it for reuse. The next two spawns give that copy and a
 * new one, which are compared through their written-out form and their physics bodies.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "RoadWorld.h"
#include "base/Tags.h"
#include "content/CarTemplates.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "round/CopCarScript.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// A real police car chasing the player over open ground, as a round plays it.
class PolicePoolTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CreateRoadWorld(Vec3(400, 1, 400));
    player = GameObject::Create("Player");
    player->SetTag(Tags::PLAYER_TAG);
    player->transform().SetPosition({0, 0.5f, 40});
    auto* body = player->AddComponent<engine::Rigidbody>();
    body->SetMass(1000.0f);
    // Kinematic, so a police car that rams the target can't push it away.
    body->SetIsKinematic(true);
    player->AddComponent<engine::BoxCollider>(Vec3(1.9f, 1.1f, 4.4f));
    original = content::PoliceCarTemplates().front();
    engine().SetPooled(*original);
  }

  GameObject* Spawn(const Vec3& at) {
    return engine::Instantiate(*original, at, original->transform().rotation());
  }

  GameObject* player = nullptr;
  GameObject* original = nullptr;
};

TEST_F(PolicePoolTest, ReusedPoliceCarEqualsANewOneAfterAChaseAndAWreck) {
  GameObject* cop = Spawn({0, 0.1f, 0});
  auto* script = cop->GetComponent<CopCarScript>();
  auto* body = cop->GetComponent<engine::Rigidbody>();
  // Kept only as an address to compare with later; the car is not read through it.
  const void* copMemory = cop;
  Frames(90);  // drives after the player
  ASSERT_GT(glm::length(body->velocity()), 1.0f);
  // Shielded player, an oil patch's friction and a wreck that flings it.
  script->SpecialAbility_OnPlayerInvincible(true);
  GameObject* oil = GameObject::Create("Oil");
  oil->SetTag(Tags::OIL_TAG);
  auto* patch = oil->AddComponent<engine::BoxCollider>(Vec3(1.0f));
  patch->SetIsTrigger(true);
  script->OnTriggerEnter(*patch);
  Frames(10);
  script->DIE(500000.0f);
  Frames(30);
  ASSERT_TRUE(script->IsDead());
  Frames(2 * 60);
  ASSERT_EQ(engine().KeptCopies(*original), 1u) << "wrecked and kept";

  GameObject* reused = Spawn({20, 0.1f, 0});
  // The same address proves that the kept copy was handed out again. Without this, the test could
  // compare two new cars and still pass.
  ASSERT_EQ(static_cast<const void*>(reused), copMemory);
  // The one kept copy is already out, so this spawn has to build a new car. It uses the same place
  // and no frame runs in between, so position can't make the two differ.
  GameObject* fresh = Spawn({20, 0.1f, 0});
  nlohmann::json reusedDump = engine::Prefabs::Write(*reused);
  nlohmann::json freshDump = engine::Prefabs::Write(*fresh);
  EXPECT_EQ(reusedDump, freshDump);

  auto* reusedBody = reused->GetComponent<engine::Rigidbody>();
  auto* freshBody = fresh->GetComponent<engine::Rigidbody>();
  EXPECT_EQ(reusedBody->velocity(), freshBody->velocity());
  EXPECT_EQ(reusedBody->angularVelocity(), freshBody->angularVelocity());
  EXPECT_EQ(reusedBody->constraints(), freshBody->constraints());
  EXPECT_FALSE(reused->GetComponent<CopCarScript>()->IsDead());
}

}  // namespace
