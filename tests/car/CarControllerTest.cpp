/*
 * Tests how player and police controllers turn their inputs into a car's yaw rate. The player's
 * side feeds scripted touches through the engine's input, and the police side places a target
 * object and reads the resulting steering. Both advance in whole frames, so the expected rates are
 * exact sums of per-frame steps: 10 for a turn and 5 for the decay towards zero.
 */
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "base/EventManager.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/PlayerCarController.h"
#include "platform/input/Input.h"

namespace {

using engine::Vec2;
using engine::Vec3;

class PlayerControllerTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    engine().SetInputSource(&input);
    engine::Input::state().screenWidth = 1280;
    engine::Input::state().screenHeight = 720;
    car = FloatingCar();
    controller = car->gameObject().AddComponent<PlayerCarController>();
    PlayerCarController::onFireSpecialAbility.Add(&Fired);
    fired = 0;
    Frames(1);
  }
  void TearDown() override {
    // The event is static and outlives the fixture, so the handler must be taken off before the
    // next test adds it again.
    PlayerCarController::onFireSpecialAbility.Remove(&Fired);
    CarTest::TearDown();
  }
  static void Fired() { ++fired; }

  engine::ScriptedInput input;
  CarMovement* car = nullptr;
  PlayerCarController* controller = nullptr;
  // Static because the handler is a plain function without a fixture pointer. It keeps its value
  // between tests, so SetUp resets it.
  static inline int fired = 0;
};

TEST_F(PlayerControllerTest, ShortSecondFingerFiresOnceAndALongOneNothing) {
  const std::vector<Vec2> one = {{100, 100}};
  const std::vector<Vec2> two = {{100, 100}, {1000, 100}};
  input.Hold(two);
  Frames(6);  // 0.1 s
  // Lifting the second finger while the first stays down ends the gesture. A hold of 0.1 s fires,
  // one of 0.2 s does not, so the second round leaves the count at 1.
  input.Hold(one);
  Frames(3);
  EXPECT_EQ(fired, 1);

  input.Hold(two);
  Frames(12);  // 0.2 s
  input.Hold(one);
  Frames(3);
  EXPECT_EQ(fired, 1);
}

TEST_F(PlayerControllerTest, TwoFingersNeitherSteerNorLetTheYawRateDecay) {
  car->SetRotation(50.0f);
  input.Hold({{100, 100}, {1000, 100}});
  // Ten frames of decay would have brought 50 down to 0. With two fingers down it stays at 50, and
  // one frame without touches then takes off 5.
  Frames(10);
  EXPECT_FLOAT_EQ(car->rotation(), 50.0f);
  input.Hold({});
  Frames(1);
  EXPECT_FLOAT_EQ(car->rotation(), 45.0f);
  EXPECT_EQ(car->TurningStatus(), TurnStatus::NEUTRAL);
}

TEST_F(PlayerControllerTest, ScreenHalvesSteerAndTheMiddleColumnSteersRight) {
  struct Case {
    float x;
    float rate;
  };
  // The screen is 1280 wide, so 639 is the last column of the left half and 640 the first of the
  // right.
  for (const Case c : {Case{639, -10}, Case{640, 10}, Case{0, -10}, Case{1279, 10}}) {
    SCOPED_TRACE(c.x);
    // Steering adds to the current rate, so without this reset the second case would start from
    // -10 and not give 10.
    car->SetRotation(0.0f);
    input.Hold({{c.x, 300}});
    Frames(1);
    EXPECT_FLOAT_EQ(car->rotation(), c.rate);
  }
}

class PoliceControllerTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
    target = engine::GameObject::Create("Player");
    target->SetTag(Tags::PLAYER_TAG);
  }
  AICarController* Police(int updateFreq) {
    CarMovement* car = FloatingCar();
    auto* ai = car->gameObject().AddComponent<AICarController>();
    ai->updateFreq = updateFreq;
    return ai;
  }
  engine::GameObject* target = nullptr;
};

TEST_F(PoliceControllerTest, ReAimsEveryUpdateFreqFramesAndRepeatsTheLastTurnBetween) {
  target->transform().SetPosition({-500, 0, 0});  // far to the left
  AICarController* ai = Police(3);
  CarMovement* car = ai->car();
  std::vector<float> rates;
  for (int frame = 1; frame <= 6; ++frame) {
    Frames(1);
    rates.push_back(car->rotation());
  }
  // Frames 1-2 repeat the initial right turn, frame 3 re-aims left, 4-6 keep turning left
  // (frame 6 re-aims left again).
  EXPECT_EQ(rates, (std::vector<float>{10, 20, -5, -15, -25, -35}));
  // Reversing costs more than continuing: frame 3 goes from 20 to -5, a step of 25, while later
  // left turns take off 10 each.
  EXPECT_EQ(ai->lastSteer, -1);
}

TEST_F(PoliceControllerTest, TargetInsideTheDeadBandLetsTheYawRateDieDown) {
  const float r = 0.5f * engine::kDegToRad;
  target->transform().SetPosition({std::sin(r) * 100.0f, 0, std::cos(r) * 100.0f});
  AICarController* ai = Police(1);
  // Starts from a left turn, so an unchanged -1 shows that no new side was chosen while the target
  // is half a degree off.
  ai->lastSteer = -1;
  ai->car()->SetRotation(30.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(ai->car()->rotation(), 25.0f);
  EXPECT_EQ(ai->car()->TurningStatus(), TurnStatus::NEUTRAL);
  EXPECT_EQ(ai->lastSteer, -1);

  // A bearing of 2 degrees is enough to choose a side, and lastSteer flips from -1 to 1.
  const float r2 = 2.0f * engine::kDegToRad;
  target->transform().SetPosition({std::sin(r2) * 100.0f, 0, std::cos(r2) * 100.0f});
  Frames(1);
  EXPECT_EQ(ai->lastSteer, 1);
}

TEST_F(PoliceControllerTest, InvisiblePlayerGetsRandomSteeringUntilVisibleAgain) {
  target->transform().SetPosition({500, 0, 0});  // to the right
  AICarController* ai = Police(1);
  Frames(1);
  EventManager::TriggerEvent("InvisibleAbility");
  EXPECT_TRUE(ai->playerInvisible());
  // Counts left turns, which steering at a target on the right would not give at first. If both
  // sides are equally likely, about 20 of 40 are expected, so the bound of 5 leaves wide room for
  // chance.
  int left = 0;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    if (ai->lastSteer < 0) ++left;
  }
  EXPECT_GT(left, 5);  // random sides, not always towards the target
  EventManager::TriggerEvent("PlayerVisible");
  EXPECT_FALSE(ai->playerInvisible());
  // Aimed at the player again on the next re-aim frame (the target is to its right or,
  // after the random turns, wherever it now lies).
  Frames(1);
  const Vec3 toTarget = target->transform().position() - ai->transform().position();
  // A positive y means left: with forward (0, 0, 1) and a target at (-1, 0, 0), the cross
  // product's y is 1.
  const bool targetLeft = glm::cross(toTarget, ai->transform().forward()).y > 0.0f;
  EXPECT_EQ(ai->lastSteer, targetLeft ? -1 : 1);
}

TEST_F(PoliceControllerTest, WithoutTargetOrControllerNothingSteersOrDrives) {
  engine::Destroy(target);
  // Lets the removal take effect before the police car looks for its target.
  Frames(1);
  AICarController* ai = Police(1);
  Frames(5);
  EXPECT_EQ(ai->target(), nullptr);
  EXPECT_FLOAT_EQ(ai->car()->rotation(), 0.0f);           // no steering call without a target
  EXPECT_GT(ai->car()->rigidbody()->velocity().z, 0.5f);  // still drives

  // With the controller off and the velocity zeroed, the car stays exactly at rest, so the driving
  // force depends on the enabled controller.
  ai->SetEnabled(false);
  ai->car()->rigidbody()->SetVelocity({0, 0, 0});
  Frames(5);
  EXPECT_EQ(ai->car()->rigidbody()->velocity(), Vec3(0.0f));
}

}  // namespace
