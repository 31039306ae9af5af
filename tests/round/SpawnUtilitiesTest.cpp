/*
 * Checks two small physics helpers: ObjectMover, which gives its own body one push forward, and
 * ObjectSpawner, which launches copies of a template at a fixed period. Both are turned away from
 * +Z, so a push along the world's axes instead of their own would show up. Time advances in steps
 * of 0.01 s for the spawner, and the counts are taken shortly before and after each expected
 * spawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "round/ObjectMover.h"
#include "round/ObjectSpawner.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class SpawnUtilitiesTest : public EngineTest {
 protected:
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 100.0f)), 0.01f); }
  std::vector<GameObject*> Spawned() {
    // Goes by name among the engine's live objects; the template is also called Crate but isn't
    // among them.
    std::vector<GameObject*> out;
    for (GameObject* o : engine().objects())
      if (o->name() == "Crate") out.push_back(o);
    return out;
  }
  // The timer is re-armed to the whole period, so each check may come up to a frame late.
  // A spawner at (0, 0, 10) facing +X.
  ObjectSpawner* Spawner(float probability) {
    GameObject* crate = engine().CreateTemplate("Crate");
    auto* body = crate->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetMass(2.0f);
    crate->AddComponent<engine::BoxCollider>(Vec3(0.5f));
    GameObject* object = GameObject::Create("Spawner");
    // Inactive until the fields are set, so the spawner starts with these values and not its
    // defaults.
    object->SetActive(false);
    object->transform().SetPosition({0, 0, 10});
    object->transform().SetEulerAngles({0, 90, 0});
    auto* spawner = object->AddComponent<ObjectSpawner>();
    spawner->TemplateToSpawn = crate;
    // y is the height and z the distance ahead. Facing +X from (0, 0, 10), that puts a crate at
    // (4, 2, 10).
    spawner->Position = {5, 2, 4};  // x is not used
    spawner->SpawnForce = 100.0f;
    spawner->TimeBetweenSpawns = 2.0f;
    spawner->ProbOfSpawning = probability;
    object->SetActive(true);
    return spawner;
  }
};

TEST_F(SpawnUtilitiesTest, MoverPushesItsBodyForward) {
  GameObject* object = GameObject::Create("Moved");
  object->SetActive(false);
  object->transform().SetEulerAngles({0, -90, 0});  // facing -X
  auto* body = object->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(4.0f);
  object->AddComponent<engine::BoxCollider>(Vec3(1.0f));
  object->AddComponent<ObjectMover>()->explosionForce = 20.0f;
  object->SetActive(true);
  Frames(2, 0.02f);
  const Vec3 v = body->velocity();
  EXPECT_NEAR(v.x, -5.0f, 1e-3f);  // an impulse of 20 on 4 kg
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST_F(SpawnUtilitiesTest, SpawnerChecksEveryPeriodAndLaunchesBackwards) {
  Spawner(1.0f);
  std::vector<int> counts;
  // The steps add up to 1.95, 2.05, 3.95, 4.05, 5.95 and 6.05 s, one look on each side of every
  // spawn.
  for (float t : {1.95f, 0.1f, 1.9f, 0.1f, 1.9f, 0.1f}) {
    Seconds(t);
    counts.push_back(static_cast<int>(Spawned().size()));
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2, 2, 3}));  // at 2, 4 and 6 seconds
  // Now at about 7.95 s. Single frames from here on catch the fourth crate in the frame it
  // appears, before its push carries it far from the spawn point.
  Seconds(1.9f);
  while (Spawned().size() < 4) Frames(1, 0.01f);
  GameObject* last = Spawned().back();
  // Four ahead along +X and two up, facing +X; pushed towards -X.
  EXPECT_NEAR(last->transform().position().x, 4.0f, 0.1f);
  EXPECT_NEAR(last->transform().position().y, 2.0f, 1e-3f);
  EXPECT_NEAR(last->transform().position().z, 10.0f, 1e-3f);
  EXPECT_NEAR(last->transform().forward().x, 1.0f, 1e-4f);
  Seconds(0.05f);
  // The crate moves towards -X although it faces +X, so the push is opposite to its forward
  // direction.
  EXPECT_LT(last->GetComponent<engine::Rigidbody>()->velocity().x, -0.1f);
}

TEST_F(SpawnUtilitiesTest, SpawnerWithProbabilityZeroSpawnsNothing) {
  Spawner(0.0f);
  // About 15 periods, each of which must come up empty.
  Seconds(30.0f);
  EXPECT_TRUE(Spawned().empty());
}

}  // namespace
