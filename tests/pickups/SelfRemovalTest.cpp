/*
 * Checks components that remove their own object, after a time, on a hit, below a height or when
 * an effect is over, and a spawner that drops a fixed number of copies. Time advances in frames of
 * 0.01 s, and checks are placed just before and just after each deadline, so that a rounding error
 * in the summed frame times does not decide the result. References show whether an object is gone,
 * and live copies are counted by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "pickups/DestroyIn.h"
#include "pickups/DestroyObjectBelowLine.h"
#include "pickups/DestroyOnHit.h"
#include "pickups/ParticleSystemAutoDestroy.h"
#include "pickups/SquirtSpawner.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Seconds rounds to the nearest frame, because a product such as 1.48 times 100 can come out
// slightly below the whole number and would lose a frame if cut off.
class SelfRemovalTest : public EngineTest {
 protected:
  // Frames of 0.01 s: 100 a second, so that times fall on frames.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 100.0f)), 0.01f); }

  template <typename T>
  T* On(const char* name, const Vec3& position = Vec3(0.0f)) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(position);
    return object->AddComponent<T>();
  }
  // Objects marked for removal can still be in the engine's list, so they are left out. A template
  // is not counted either: the spawner test expects 0 while only its template exists.
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : engine().objects()) n += o->name() == name && !o->isMarkedForRemoval();
    return n;
  }
};

TEST_F(SelfRemovalTest, DestroyInRemovesAfterItsTime) {
  auto* timed = On<DestroyIn>("Timed");
  timed->TimeOfDeath = 1.5f;
  engine::Ref<GameObject> ref(&timed->gameObject());
  // 148 frames stop just short of 1.5 s, and the next four reach 1.52 s.
  Seconds(1.48f);
  EXPECT_TRUE(ref);
  Seconds(0.04f);
  EXPECT_FALSE(ref);
}

TEST_F(SelfRemovalTest, DestroyOnHitGoesOnlyForListedTags) {
  auto* hit = On<DestroyOnHit>("Fragile");
  hit->tagsToCollideWith = {"Cop", "Ground"};
  engine::Ref<GameObject> ref(&hit->gameObject());
  GameObject* car = GameObject::Create("Car");
  car->SetTag("Car");
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  engine::Collision contact;
  contact.gameObject = car;
  hit->OnCollisionEnter(contact);
  // Removal would only show after a frame, so without this one the check below would pass for a
  // listed tag as well.
  Frames(1);
  ASSERT_TRUE(ref);
  contact.gameObject = ground;
  hit->OnCollisionEnter(contact);
  Frames(1);
  EXPECT_FALSE(ref);
}

// Nothing is removed before the first interval, however low it is; from then on every frame
// looks, and the deadline itself counts as below.
TEST_F(SelfRemovalTest, BelowLineWaitsForItsIntervalThenLooksEveryFrame) {
  auto* low = On<DestroyObjectBelowLine>("Low", {0, -20, 0});
  auto* high = On<DestroyObjectBelowLine>("High", {0, 5, 0});
  for (auto* c : {low, high}) {
    c->yDeadline = -10.0f;
    c->CheckIntervalInSec = 2.0f;
  }
  engine::Ref<GameObject> lowRef(&low->gameObject()), highRef(&high->gameObject());
  Seconds(1.98f);
  EXPECT_TRUE(lowRef);
  Seconds(0.04f);
  EXPECT_FALSE(lowRef);
  // Exactly on the deadline. One frame is enough now, because the first interval is over and no
  // new one has to pass.
  high->transform().SetPosition({0, -10, 0});
  Frames(1, 0.01f);
  EXPECT_FALSE(highRef);
}

// The effect finishes at 2.1 s. Checks come every 2 s, or, by the effect's duration (0.5 s),
// every 0.5 s after the first, which keeps the template's 2 s.
TEST_F(SelfRemovalTest, FinishedParticleEffectGoesAtItsNextCheck) {
  for (const auto& [useDuration, removedAt] : {std::pair{false, 4.0f}, std::pair{true, 2.5f}}) {
    GameObject* object = GameObject::Create("Effect");
    // Inactive until both check settings are in place, since the first check is timed from when
    // the component starts.
    object->SetActive(false);
    auto* effect = object->AddComponent<engine::ParticleSystem>();
    effect->burst = 5;
    effect->duration = 0.5f;
    effect->startLifetime = 10.0f;
    auto* autoDestroy = object->AddComponent<ParticleSystemAutoDestroy>();
    autoDestroy->TimeBetweenAliveChecks = 2.0f;
    autoDestroy->m_UseDurationTimeAsAliveCheck = useDuration;
    object->SetActive(true);
    engine::Ref<GameObject> ref(object);
    Seconds(2.1f);
    // The check at 2 s has therefore found living particles and left the object alone. Clearing
    // them now leaves the removal to the next check, at 4 s, or at 2.5 s when the duration of 0.5
    // s is used.
    ASSERT_FALSE(effect->isStopped());  // emission is over, but particles live on
    effect->Clear();
    // Brings the clock to 0.05 s before the expected removal, 3.95 s or 2.45 s, and the 0.1 s
    // below takes it as far past.
    Seconds(removedAt - 2.15f);
    EXPECT_TRUE(ref) << "duration " << useDuration;
    Seconds(0.1f);
    EXPECT_FALSE(ref) << "duration " << useDuration;
  }
}

TEST_F(SelfRemovalTest, SquirtSpawnerDropsItsAmountFromTheSpawnPointAfterASecond) {
  GameObject* drop = engine().CreateTemplate("Drop");
  drop->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  GameObject* point = GameObject::Create("SpawnPoint");
  point->transform().SetPosition({3, 10, -2});
  auto* spawner = On<SquirtSpawner>("Squirt");
  spawner->m_Object = drop;
  spawner->m_SpawnPointObj = point;
  spawner->m_Amount = 3;
  // The first drop comes after one second whatever this delay is. The others follow 0.5 s apart,
  // at about 1.5 s and 2 s.
  spawner->m_SpawnDelay = 0.5f;
  Seconds(0.98f);
  EXPECT_EQ(Count("Drop"), 0);
  Seconds(0.04f);
  ASSERT_EQ(Count("Drop"), 1);
  GameObject* first = nullptr;
  for (GameObject* o : engine().objects())
    if (o->name() == "Drop") first = o;
  // The drop moves at 20 units a second, 0.2 in each frame, so the tolerance allows for one frame
  // of travel since it appeared.
  EXPECT_NEAR(glm::length(first->transform().position() - Vec3(3, 10, -2)), 0.0f, 0.25f);
  // Gravity is off for the drop, so this downward speed comes from the spawner.
  EXPECT_NEAR(first->GetComponent<engine::Rigidbody>()->velocity().y, -20.0f, 1e-3f);
  Seconds(1.05f);
  EXPECT_EQ(Count("Drop"), 3);
  // Long enough for several more drops at this delay, so a count still at 3 shows that the spawner
  // stops at its amount.
  Seconds(3.0f);
  EXPECT_EQ(Count("Drop"), 3);
}

}  // namespace
