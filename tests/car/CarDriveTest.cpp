/*
 * Drives the game's own car templates over a flat road and checks the outcome in speed, heading
 * and contact. The fixture builds the road, the event registry and the templates before any car is
 * made. Tests then spawn cars, run frames, and steer by holding a touch on one half of the screen
 * or leave the driving to the car's own controller. Limits are given in frames, 60 to the second,
 * and mostly as tolerances, since the results come from simulated physics.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/EventManager.h"
#include "car/CarController.h"
#include "car/CarInstantiator.h"
#include "car/CarItem.h"
#include "car/CarMovement.h"
#include "content/CarTemplates.h"
#include "platform/core/Assets.h"
#include "platform/core/Prefabs.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::Vec3;

// The shipped cars on the real physics: a large flat road, 60 frames a second.
class DriveTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Each test builds its templates into an empty asset store, and TearDown empties it again so
    // none carry over.
    engine::Assets::Clear();
    engine().SetInputSource(&input);
    engine::Input::state().screenWidth = 1280;
    engine::Input::state().screenHeight = 720;
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->SetTag("Ground");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
    // cars are placed.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(Vec3(4000, 1, 4000));
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
    content::BuildCarTemplates();
  }
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }

  // Heading in degrees, 0 along +z and 90 along +x. It jumps between 180 and -180, so differences
  // have to go through WrapAngle.
  static float Yaw(const engine::GameObject& object) {
    const Vec3 f = object.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRadToDeg;
  }
  static float Speed(const engine::GameObject& car) {
    return glm::length(car.GetComponent<engine::Rigidbody>()->velocity());
  }

  engine::ScriptedInput input;
};

TEST_F(DriveTest, StarterCarReachesAndHoldsTopSpeedDriftsRoundOnFullRightAndStraightens) {
  engine::GameObject::Create("Spawner")->AddComponent<CarInstantiator>();
  Frames(1);
  engine::GameObject* car = engine::FindObjectOfType<CarInstantiator>()->instantiatedCar();
  ASSERT_NE(car, nullptr);
  auto* movement = car->GetComponent<CarMovement>();
  const float topSpeed = movement->TheCar()->GetMaxVelocity();
  EXPECT_FLOAT_EQ(topSpeed, 0.6f * 35.0f);

  int framesToTopSpeed = 0;
  // Top speed is 0.6 * 35 = 21, so the loop ends at 20.58. The cap of 600 frames keeps a car that
  // never gets there from hanging the test.
  while (Speed(*car) < 0.98f * topSpeed && framesToTopSpeed < 600) {
    Frames(1);
    ++framesToTopSpeed;
  }
  EXPECT_LT(framesToTopSpeed, 180) << "3 s to top speed at most";
  float slowest = topSpeed, fastest = 0.0f;
  // Over three more seconds the speed must stay between 20.37 and 21.63.
  for (int frame = 0; frame < 180; ++frame) {
    Frames(1);
    slowest = std::min(slowest, Speed(*car));
    fastest = std::max(fastest, Speed(*car));
  }
  EXPECT_GT(slowest, 0.97f * topSpeed);
  EXPECT_LT(fastest, 1.03f * topSpeed);
  EXPECT_NEAR(Yaw(*car), 0.0f, 0.5f) << "drives straight without input";

  // Full right for two seconds.
  input.Hold({{1200, 300}});
  // Sums the wrapped change of each frame, because start and end headings alone cannot show more
  // than half a turn. A step from 179 to -179 counts as 2, not -358.
  float turned = 0.0f, last = Yaw(*car);
  bool drifted = false;
  for (int frame = 0; frame < 120; ++frame) {
    Frames(1);
    turned += engine::WrapAngle(Yaw(*car) - last);
    last = Yaw(*car);
    // Remembers a slip in any frame, since the car need not be sliding in the last one.
    drifted = drifted || movement->IsSlipping();
  }
  EXPECT_TRUE(drifted);
  EXPECT_GT(turned, 240.0f);

  // Released: the yaw rate dies down, the slide ends, the heading settles and speed returns.
  input.Hold({});
  // Two seconds to settle come first; the heading is then compared across one further second.
  Frames(120);
  EXPECT_FALSE(movement->IsSlipping());
  EXPECT_FLOAT_EQ(movement->rotation(), 0.0f);
  const float settled = Yaw(*car);
  Frames(60);
  EXPECT_NEAR(engine::WrapAngle(Yaw(*car) - settled), 0.0f, 1.0f);
  EXPECT_GT(Speed(*car), 0.95f * topSpeed);
}

// Notes a touch by a police car.
class CopContact : public engine::ComponentOf<CopContact> {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override {
    // Stays set after the first touch, so the waiting loop can read it after the frame even if the
    // cars have parted.
    if (collision.gameObject->CompareTag("Cop")) touched = true;
  }
  bool touched = false;
};

TEST_F(DriveTest, EveryPoliceCarReachesAStandingCarFrom100Metres) {
  const CarItem* starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
  const auto police = content::PoliceCarTemplates();
  ASSERT_GE(police.size(), 6u);
  for (engine::GameObject* cop : police) {
    // Facing the car, across, away, and away at a slant.
    for (const float heading : {0.0f, 90.0f, 180.0f, -135.0f}) {
      SCOPED_TRACE(cop->name() + " heading " + std::to_string(heading));
      engine::GameObject* target =
          engine::Instantiate(*starter->GetCarTemplate(), Vec3(0.0f), engine::Euler(0, 30, 0));
      // Without its controller the target does not drive off, so the chaser has a standing car to
      // reach.
      target->GetComponent<CarController>()->SetEnabled(false);
      auto* contact = target->AddComponent<CopContact>();
      // Starts 100 m behind the target on the z axis: heading 0 points straight at it, and 180
      // makes the chaser turn round first.
      engine::GameObject* chaser =
          engine::Instantiate(*cop, Vec3(0, 0, -100), engine::Euler(0, heading, 0));
      int frames = 0;
      while (!contact->touched && frames < 60 * 20) {
        Frames(1);
        ++frames;
      }
      EXPECT_TRUE(contact->touched) << "within 20 s";
      engine::Destroy(target);
      engine::Destroy(chaser);
      // Runs the removal of both cars before the next pair is placed at the same spots.
      Frames(1);
    }
  }
}

TEST_F(DriveTest, TrafficCarCruisesStraightAtItsTopSpeed) {
  const auto traffic = content::TrafficCarTemplates();
  ASSERT_FALSE(traffic.empty());
  engine::GameObject* car = engine::Instantiate(*traffic[0], Vec3(0.0f), engine::Euler(0, 45, 0));
  Frames(240);
  const auto* movement = car->GetComponent<CarMovement>();
  // The tolerance is 5 percent of 12.6, or 0.63. The yaw rate below is compared exactly, as a
  // cruising car should never have steered.
  EXPECT_NEAR(Speed(*car), movement->TheCar()->GetMaxVelocity(), 0.05f * 12.6f);
  EXPECT_NEAR(Yaw(*car), 45.0f, 0.1f);
  EXPECT_EQ(movement->rotation(), 0.0f);
}

// A car run into a building, on a corner or flat on a side, never wedges there: steering either
// way gets it out and driving on.
TEST_F(DriveTest, ACarRunIntoABuildingSteersOutEitherWay) {
  const CarItem* starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
  const engine::GameObject* building = engine::Prefabs::Load("Arena/Building");
  // The building's corner lies 20 m ahead of the car, `offset` to the side of its path (-6: the
  // car meets the side, 1: it grazes the corner); the building is turned by `yaw` about that
  // corner (0: its side faces the car).
  for (const float yaw : {0.0f, 20.0f, 45.0f, 70.0f}) {
    for (const float offset : {-6.0f, -1.0f, 0.0f, 1.0f}) {
      for (const int steer : {-1, 1}) {
        SCOPED_TRACE(testing::Message()
                     << "yaw " << yaw << " offset " << offset << " steering " << steer);
        const engine::Quat turn = engine::Euler(0, yaw, 0);
        const Vec3 corner(offset, 0, 20);
        // Places the building by its centre, 12 and 8 from the corner along its own axes. For yaw
        // 0 and offset -6 the centre is (6, 0, 28), so the near side lies at z = 20 across the
        // car's path.
        engine::GameObject* block =
            engine::Instantiate(*building, corner + turn * Vec3(12, 0, 8), turn);
        engine::GameObject* car =
            engine::Instantiate(*starter->GetCarTemplate(), Vec3(0.0f), engine::Quat(1, 0, 0, 0));
        // Two and a half seconds without steering bring the car to the building; a second and a
        // half of steering follows.
        Frames(150);  // into the building
        input.Hold({{steer > 0 ? 1200.0f : 80.0f, 300.0f}});
        Frames(90);
        input.Hold({});
        // Measured from where steering ended, so distance covered before or during the turn does
        // not count. A wedged car would stay close to this point.
        const Vec3 out = car->transform().position();
        Frames(120);
        EXPECT_GT(glm::length(car->transform().position() - out), 15.0f)
            << "drives off in the two seconds after";
        // Both go before the next of the 32 combinations, which starts from the same place.
        engine::Destroy(car);
        engine::Destroy(block);
        Frames(1);
      }
    }
  }
}

}  // namespace
