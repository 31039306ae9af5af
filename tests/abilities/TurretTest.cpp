#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "abilities/turret/Projectile.h"
#include "abilities/turret/RoofSpawnPointScript.h"
#include "abilities/turret/TurretScript.h"
#include "base/AbilityEvents.h"
#include "base/PhysicsLayers.h"
#include "car/CarExplodeScript.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "round/CopCarScript.h"

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kDt = 0.01f;

class TurretTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterComponentTypes();
    content::SoundClips::Get();  // the prefabs name its clips
  }

  // A turret that shoots templates named "Shot" with the burst of the roof turret.
  TurretScript* BareTurret() {
    GameObject* shot = engine().CreateTemplate("Shot");
    GameObject* turret = GameObject::Create("Turret");
    turret->SetActive(false);
    GameObject* muzzle = GameObject::Create("Muzzle", turret);
    auto* script = turret->AddComponent<TurretScript>();
    script->projectile = shot;
    script->projectileSpawnPoint = muzzle;
    script->fireRate = 0.2f;
    script->numberOfBursts = 5;
    turret->SetActive(true);
    return script;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : engine().objects()) n += o->name() == name && !o->isMarkedForRemoval();
    return n;
  }
  // The times of the shots fired within `seconds`, firing again at `refireAt` (if positive).
  std::vector<float> ShotTimes(float seconds, float refireAt = -1.0f) {
    std::vector<float> times;
    AbilityEvents::OnFireTurret.Raise();
    int shots = 0;
    for (int frame = 1; frame * kDt <= seconds + 1e-4f; ++frame) {
      Frames(1, kDt);
      if (refireAt > 0 && std::abs(frame * kDt - refireAt) < kDt / 2)
        AbilityEvents::OnFireTurret.Raise();
      for (const int now = Count("Shot"); shots < now; ++shots) times.push_back(frame * kDt);
    }
    return times;
  }
  // A floating police car that dies the way a real one does.
  CopCarScript* Cop(const Vec3& position) {
    GameObject* car = GameObject::Create("Cop");
    car->SetActive(false);
    car->SetTag("Cop");
    car->SetLayer(kPoliceLayer);
    car->transform().SetPosition(position);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1000);
    body->SetUseGravity(false);
    car->AddComponent<engine::BoxCollider>(Vec3(2, 1.4f, 4), Vec3(0, 0.7f, 0));
    car->AddComponent<CarExplodeScript>();
    auto* cop = car->AddComponent<CopCarScript>();
    cop->CoinDropProbability = 0;
    car->SetActive(true);
    return cop;
  }
  // The player's car with the roof turret of the game, its turret shown.
  GameObject* PlayerCarWithTurret() {
    GameObject* car = GameObject::Create("Player");
    car->SetTag("Car");
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1200);
    body->SetUseGravity(false);
    car->AddComponent<engine::BoxCollider>(Vec3(1.9f, 1.1f, 4.3f), Vec3(0, 0.55f, 0));
    GameObject* mount = engine::Instantiate(*engine::Prefabs::Load("Abilities/RoofTurret"), car);
    mount->transform().SetLocalPosition({0, 1.1f, 0});
    AbilityEvents::OnShowTurret.Raise(true);
    return car;
  }
  std::vector<GameObject*> Projectiles() {
    std::vector<GameObject*> out;
    for (GameObject* o : engine().objects())
      if (o->GetComponent<Projectile>() && !o->isMarkedForRemoval()) out.push_back(o);
    return out;
  }
};

TEST_F(TurretTest, BurstIsFiveShotsAFifthOfASecondApartTheFirstAfterAFifth) {
  BareTurret();
  const std::vector<float> times = ShotTimes(2.0f);
  ASSERT_EQ(times.size(), 5u);
  for (size_t i = 0; i < times.size(); ++i)
    EXPECT_NEAR(times[i], 0.2f * float(i + 1), 1.5f * kDt) << "shot " << i;
}

// Refired at 0.3 s: the count refills to five and two routines count the one timer down, so
// the shots left come every 0.1 s.
TEST_F(TurretTest, FiringDuringABurstRefillsItAtTwiceTheRate) {
  BareTurret();
  const std::vector<float> times = ShotTimes(2.0f, 0.3f);
  ASSERT_EQ(times.size(), 6u);
  EXPECT_NEAR(times[0], 0.2f, 1.5f * kDt);
  EXPECT_NEAR(times[1], 0.35f, 1.5f * kDt);
  for (size_t i = 2; i < times.size(); ++i)
    EXPECT_NEAR(times[i] - times[i - 1], 0.1f, 1.5f * kDt) << "shot " << i;
}

TEST_F(TurretTest, MountShowsTheTurretOnlyWhileItIsSelected) {
  GameObject* car = GameObject::Create("Player");
  engine::Instantiate(*engine::Prefabs::Load("Abilities/RoofTurret"), car);
  GameObject* turret = car->GetComponentInChildren<RoofSpawnPointScript>()->Turret.Get();
  ASSERT_NE(turret, nullptr);
  EXPECT_FALSE(turret->activeSelf());
  engine::LogCapture log;
  for (const bool show : {true, false, true}) {
    AbilityEvents::OnShowTurret.Raise(show);
    EXPECT_EQ(turret->activeSelf(), show);
  }
  AbilityEvents::OnShowTurret.Raise(true);  // already shown: nothing to say
  EXPECT_EQ(log.Count("<RoofSpawnPointScript>: roof turret mounted"), 2u);
  EXPECT_EQ(log.Count("<RoofSpawnPointScript>: roof turret taken down"), 1u);
}

// The game's turret and projectile: shots leave the muzzle inside the car, pass through it,
// and end on the wall well before their own time runs out.
TEST_F(TurretTest, ShotsPassThroughThePlayersCarAndEndOnAWall) {
  PlayerCarWithTurret();
  GameObject* wall = GameObject::Create("Wall");
  wall->SetLayer(kWreckingLayer);
  wall->transform().SetPosition({0, 1, 20});
  wall->AddComponent<engine::BoxCollider>(Vec3(20, 4, 1));
  AbilityEvents::OnFireTurret.Raise();
  float farthest = 0.0f;
  int seen = 0;
  for (int frame = 0; frame < 100; ++frame) {  // 1 s: the burst and the first four flights
    Frames(1, kDt);
    const auto shots = Projectiles();
    seen = std::max(seen, int(shots.size()));
    for (GameObject* shot : shots) farthest = std::max(farthest, shot->transform().position().z);
  }
  EXPECT_GT(farthest, 5.0f);   // beyond the car's front
  EXPECT_LT(farthest, 20.0f);  // never beyond the wall
  Frames(50, kDt);             // the last shot, fired at 1 s, has reached the wall by 1.5 s
  EXPECT_TRUE(Projectiles().empty());
  EXPECT_GE(seen, 1);
}

TEST_F(TurretTest, AShotWrecksALivePoliceCarAndFinishesADyingOne) {
  for (const bool alreadyDying : {false, true}) {
    GameObject* player = PlayerCarWithTurret();
    CopCarScript* cop = Cop({0, 0, 15});
    engine::Ref<GameObject> copRef(&cop->gameObject());
    if (alreadyDying) cop->DIE(0.0f);
    EventProbe<GameObject*> destroyed(CopCarScript::onCopDestroyed);
    AbilityEvents::OnFireTurret.Raise();
    Frames(50, kDt);  // the first shot, at 0.2 s, arrives about 0.2 s later
    if (alreadyDying) {
      EXPECT_FALSE(copRef);
      EXPECT_EQ(destroyed.count(), 1);
    } else {
      ASSERT_TRUE(copRef);
      EXPECT_TRUE(cop->IsDead());
      EXPECT_EQ(destroyed.count(), 0);  // it explodes 2 s later
      // Pushed from a point ahead of it (it faces +Z): backwards and up.
      const Vec3 v = cop->GetComponent<engine::Rigidbody>()->velocity();
      EXPECT_LT(v.z, -1.0f);
      EXPECT_GT(v.y, 0.1f);
    }
    engine::Destroy(player);
    if (copRef) engine::Destroy(copRef.Get());
    Frames(1, kDt);
  }
}

}  // namespace
