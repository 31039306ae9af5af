/*
 * Drives cars at 12 units a second into a bomb, an oil patch and road spikes, and checks what each
 * hazard does to them and for how long. Car() builds a body with a collider and a CarMovement,
 * Cop() adds the police scripts to it, and Hazard() puts a prefab in or beside the car's way. The
 * tests then step the engine by 0.02 s at a time and watch the car's state. Effects that wear off
 * are checked on both sides of their end, or by counting the frames they last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "RoadWorld.h"
#include "base/PhysicsLayers.h"
#include "car/AICarController.h"
#include "car/CarExplodeScript.h"
#include "car/CarMovement.h"
#include "car/EngineProperty.h"
#include "car/PlayerCollisionScript.h"
#include "car/SteeringProperty.h"
#include "car/TiresProperty.h"
#include "flow/GameController.h"
#include "pickups/OilPatchScript.h"
#include "platform/core/Prefabs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "round/CopCarScript.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The game's bomb, oil patch and road spikes on a stretch of ground, and cars that drive into
// them at 12 units a second along +Z.
class HazardReactionsTest : public EngineTest {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override {
    EngineTest::SetUp();
    CreateRoadWorld(Vec3(200, 1, 400));
  }

  GameObject* Hazard(const char* prefab, const Vec3& position) {
    return engine::Instantiate(*engine::Prefabs::Load(prefab), position, engine::Quat(1, 0, 0, 0));
  }
  CarMovement* Car(const char* name, const char* tag, int layer) {
    GameObject* car = GameObject::Create(name);
    // The car stays inactive until its body, collider and movement are all attached, so they come
    // to life together on a finished object.
    car->SetActive(false);
    car->SetTag(tag);
    car->SetLayer(layer);
    car->transform().SetPosition({0, 0.05f, 0});
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1000.0f);
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotationX |
                         engine::RigidbodyConstraints::FreezeRotationZ);
    // The box is 1.1 high and centred 0.55 up, so its underside lies at the car's origin, 0.05
    // above the ground at the start.
    car->AddComponent<engine::BoxCollider>(Vec3(1.9f, 1.1f, 4.4f), Vec3(0, 0.55f, 0));
    auto* movement = car->AddComponent<CarMovement>(engineProps, tiresProps, steeringProps, 10.0f);
    car->SetActive(true);
    body->SetVelocity({0, 0, 12});
    return movement;
  }
  CopCarScript* Cop() {
    CarMovement* movement = Car("Cop", "Cop", kPoliceLayer);
    GameObject& car = movement->gameObject();
    car.AddComponent<AICarController>();
    car.AddComponent<CarExplodeScript>();
    auto* cop = car.AddComponent<CopCarScript>();
    cop->CoinDropProbability = 0;
    return cop;
  }
  // Heading in degrees around the vertical axis: 0 along +Z, 90 along +X, with a jump from 180 to
  // -180 when facing backwards.
  static float Yaw(const GameObject& object) {
    const Vec3 f = object.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
  }
  // Rounded rather than cut off, since a quotient such as 1.9 / 0.02 can land just under 95 and
  // would lose a frame.
  void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }

  EngineProperty engineProps{"E", 0.4f, 0.2f, 0.6f};
  SteeringProperty steeringProps{"S", 0.2f, 0.75f};
  TiresProperty tiresProps{"T", 1.0f, 0.5f};
};

// The bomb lies to the side of the police car's path: it homes in, and the contact wrecks the
// car at once.
TEST_F(HazardReactionsTest, BombHomesInAndWrecksThePoliceCar) {
  // The car is 1.9 wide and runs along x = 0, so its side would pass about 4 units from the bomb's
  // centre. References are used because they turn false once their object is gone, while the raw
  // cop pointer must not be used after the frames below.
  engine::Ref<GameObject> bomb(Hazard("Hazards/Bomb", {5, 0.6f, 14}));
  CopCarScript* cop = Cop();
  engine::Ref<GameObject> copRef(&cop->gameObject());
  EventProbe<GameObject*> destroyed(CopCarScript::onCopDestroyed);
  Seconds(3.0f);
  EXPECT_FALSE(copRef);
  EXPECT_EQ(destroyed.count(), 1);
  EXPECT_FALSE(bomb);
}

TEST_F(HazardReactionsTest, OilSpinsThePoliceCarWithoutSteeringForTwoSeconds) {
  GameObject* patch = Hazard("Hazards/OilPatch", {0, 0, 8});
  CopCarScript* cop = Cop();
  auto* ai = cop->GetComponent<AICarController>();
  CarMovement* movement = cop->GetComponent<CarMovement>();
  Frames(1, kDt);
  const float yaw = Yaw(cop->gameObject());
  // At most 100 frames, or 2 s, for a patch 8 units away. The loop stops on the frame the
  // controller goes off, so the checks that follow see the car just after contact.
  int frames = 0;
  while (ai->enabled() && frames++ < 100) Frames(1, kDt);
  ASSERT_FALSE(ai->enabled()) << "the car never reached the oil";
  EXPECT_FLOAT_EQ(movement->frictionMaterial()->dynamicFriction, 0.2f);
  EXPECT_EQ(patch->GetComponent<OilPatchScript>()->numberOfHits, 2);
  // 1.9 s and then 0.2 s more put one look before the 2 s mark and one after it.
  Seconds(1.9f);
  EXPECT_FALSE(ai->enabled());
  // Wrapped, so that going from 170 to -170 counts as a turn of 20 degrees and not 340.
  EXPECT_GT(std::abs(engine::WrapAngle(Yaw(cop->gameObject()) - yaw)), 30.0f);
  Seconds(0.2f);
  EXPECT_TRUE(ai->enabled());
}

// Spikes cut a police car's power for 3 seconds; the player's car loses power and steering
// the same way while a round is played, and takes no damage.
TEST_F(HazardReactionsTest, SpikesSlowPoliceAndThePlayersCarForThreeSeconds) {
  auto* game = GameObject::Create("Game")->AddComponent<GameController>();
  Frames(1, kDt);
  game->StartGame();
  Hazard("Hazards/RoadSpikes", {0, 0, 8});
  CarMovement* police = Cop()->GetComponent<CarMovement>();
  CarMovement* player = Car("Player", "Car", 0);
  // Car() puts every car at the origin, where the police car already stands, so this one must move
  // to its own lane before a frame runs.
  player->gameObject().transform().SetPosition({10, 0.05f, 0});
  Hazard("Hazards/RoadSpikes", {10, 0, 8});
  player->gameObject().AddComponent<PlayerCollisionScript>();
  Frames(1, kDt);
  // How long each car runs on 0.6 of its power and steering.
  struct Watch {
    CarMovement* car;
    float fullPower, fullSteering;
    // -1 means not seen yet.
    int cutFrom = -1, cutUntil = -1;
  };
  Watch watches[] = {
      {police, police->TheCar()->GetMaxPower(), police->TheCar()->GetRotationSpeed()},
      {player, player->TheCar()->GetMaxPower(), player->TheCar()->GetRotationSpeed()}};
  for (int frame = 0; frame < 300; ++frame) {
    Frames(1, kDt);
    for (Watch& w : watches) {
      const bool cut = w.car->TheCar()->GetMaxPower() < w.fullPower;
      if (cut && w.cutFrom < 0) {
        w.cutFrom = frame;
        EXPECT_FLOAT_EQ(w.car->TheCar()->GetMaxPower(), 0.6f * w.fullPower);
        EXPECT_FLOAT_EQ(w.car->TheCar()->GetRotationSpeed(), 0.6f * w.fullSteering);
      }
      // Only the first return to full power is kept. Without one, cutUntil stays -1 and the length
      // worked out below is negative, which fails the check.
      if (!cut && w.cutFrom >= 0 && w.cutUntil < 0) w.cutUntil = frame;
    }
  }
  for (const Watch& w : watches) {
    ASSERT_GE(w.cutFrom, 0) << w.car->gameObject().name() << " never reached the spikes";
    // 3 s are 150 frames, and a tolerance of one and a half frames lets 149 to 151 pass.
    EXPECT_NEAR((w.cutUntil - w.cutFrom) * kDt, 3.0f, 1.5f * kDt) << w.car->gameObject().name();
  }
  EXPECT_TRUE(player->gameObject().activeInHierarchy());
}

}  // namespace
