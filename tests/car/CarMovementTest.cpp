/*
 * Drives a floating car through its movement component and checks turning, slipping, drive force,
 * braking, boost and the timed hits of spikes and oil. Without gravity or ground, a velocity set
 * by a test persists until the code under test changes it. Frames are counted at sixty to the
 * second, which turns timer lengths into frame numbers. Slip is judged against the velocity saved
 * one frame earlier, so tests that set a velocity let two frames pass before they look for its
 * effect.
 */
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "car/ForwardCarController.h"
#include "platform/core/Log.h"

namespace {

using engine::Vec3;

// A velocity `degrees` off the heading (+Z), turned towards +X.
Vec3 VelocityOffHeading(float degrees, float speed) {
  // Sine goes to x and cosine to z because the heading is +Z: 0 degrees gives (0, 0, speed) and 90
  // degrees gives (speed, 0, 0).
  const float r = degrees * engine::kDegToRad;
  return {std::sin(r) * speed, 0.0f, std::cos(r) * speed};
}

TEST_F(CarTest, DefaultCarComesFromTheTemplatePropertiesWithMultipliersOne) {
  // The capture has to exist before the car is created, since the message is logged while the
  // component is being added.
  engine::LogCapture log;
  CarMovement* car = FloatingCar();
  ASSERT_NE(car->TheCar(), nullptr);
  // Asset value times scale: 0.4 * 75000 = 30000 for power, and 0.2 * 50 = 10 for the steering
  // step.
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), 30000.0f);
  EXPECT_FLOAT_EQ(car->currentPower(), 30000.0f);
  EXPECT_FLOAT_EQ(car->TheCar()->GetRotationSpeed(), 10.0f);
  EXPECT_TRUE(log.Contains("New m_Car set"));
  // The friction material is the car's own copy, gripping as its tires do.
  const auto* collider = car->GetComponent<engine::BoxCollider>();
  EXPECT_TRUE(collider->hasPrivateMaterial());
  EXPECT_FLOAT_EQ(collider->effectiveMaterial().staticFriction, car->tiresProperty()->Friction);
  EXPECT_FLOAT_EQ(collider->effectiveMaterial().dynamicFriction, car->tiresProperty()->Friction);
}

// One row of the turning table; inputs and rates run in parallel and must have the same length.
struct TurnCase {
  const char* name;
  float startRate;
  std::vector<int> inputs;   // +1 right, -1 left, 0 no input
  std::vector<float> rates;  // yaw rate after each input
};

// An input adds one step of 10 and clamps at 150 either way. Reversing doesn't subtract from the
// old rate but continues as if from 5: 5 - 10 = -5 when going left, 5 + 10 = 15 when going right.
// A release moves the rate by 5 towards zero without stopping there, so 3 becomes -2 and then 3
// again, whereas 10 goes to 5 and then rests at 0.
TEST_F(CarTest, TurningArithmetic) {
  const std::vector<TurnCase> cases = {
      {"right from rest", 0, {1, 1}, {10, 20}},
      {"left from rest", 0, {-1}, {-10}},
      {"reversing right to left", 40, {-1}, {-5}},
      {"reversing left to right", -40, {1}, {15}},
      {"clamped at the limit", 145, {1, 1}, {150, 150}},
      {"clamped at the negative limit", -145, {-1}, {-150}},
      {"release alternates around zero", 3, {0, 0, 0, 0}, {-2, 3, -2, 3}},
      {"release of a multiple of the half step", 10, {0, 0, 0}, {5, 0, 0}},
  };
  CarMovement* car = FloatingCar();
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One car serves all the rows, so its rate is set anew before each.
    car->SetRotation(c.startRate);
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      if (c.inputs[i] == 0) {
        car->DeAccelRotation();
        EXPECT_EQ(car->TurningStatus(), TurnStatus::NEUTRAL);
      } else {
        car->TurnRight(c.inputs[i]);
        EXPECT_EQ(car->TurningStatus(),
                  c.inputs[i] > 0 ? TurnStatus::TURN_RIGHT : TurnStatus::TURN_LEFT);
      }
      EXPECT_FLOAT_EQ(car->rotation(), c.rates[i]) << "after input " << i;
    }
  }
}

TEST_F(CarTest, FifteenFramesOfRightInputReachTheLimitAndTurnTheHeadingClockwise) {
  CarMovement* car = FloatingCar();
  Frames(1);
  float expectedYaw = 0.0f;
  for (int frame = 1; frame <= 20; ++frame) {
    car->TurnRight(1);
    // TurnRight turns the car at once by the new rate times the frame time, so the sum is taken
    // after the call. The rates 10 to 150 add up to 1200 and five more calls at 150 to 750; 1950 /
    // 60 is 32.5 degrees, too little for the yaw to wrap.
    expectedYaw += car->rotation() * engine::Time::deltaTime;
    if (frame == 15) {
      EXPECT_FLOAT_EQ(car->rotation(), 150.0f);
    }
  }
  EXPECT_FLOAT_EQ(car->rotation(), 150.0f);
  EXPECT_NEAR(Yaw(car->gameObject()), expectedYaw, 1e-3);
  EXPECT_GT(car->transform().forward().x, 0.0f);  // turned towards +X: right
}

struct SlipCase {
  float degrees;
  bool slips;
};

TEST_F(CarTest, SlipIsDetectedAboveTheAngleAgainstThePreviousFramesVelocity) {
  // The threshold is 50 degrees and is itself still grip: 51 slips, 50 does not.
  for (const SlipCase c : {SlipCase{51.0f, true}, SlipCase{50.0f, false}, SlipCase{0.0f, false},
                           SlipCase{179.0f, true}}) {
    SCOPED_TRACE(c.degrees);
    // The angle also serves as a position, which keeps the cars of earlier passes out of the way:
    // 51 and 50 degrees stand 20 units apart.
    CarMovement* car = FloatingCar(Vec3(c.degrees * 20.0f, 0.0f, 0.0f));
    Frames(1);  // wakes and starts the car
    car->rigidbody()->SetVelocity(VelocityOffHeading(c.degrees, 10.0f));
    Frames(1);
    // The first frame still compares against the velocity saved the frame before.
    EXPECT_FLOAT_EQ(car->currentPower(), 30000.0f);
    Frames(1);
    EXPECT_EQ(car->IsSlipping(), c.slips);
    EXPECT_FLOAT_EQ(car->currentPower(), c.slips ? 15000.0f : 30000.0f);
    EXPECT_FLOAT_EQ(car->frictionMaterial()->dynamicFriction, c.slips ? 0.5f : 1.0f);
  }
}

TEST_F(CarTest, StandingCarNeverSlips) {
  CarMovement* car = FloatingCar();
  // The heading is 120 degrees off +Z, far beyond the slip angle, but with no velocity there is no
  // direction to compare it with.
  car->transform().SetRotation(engine::Euler(0, 120, 0));
  Frames(3);
  EXPECT_FALSE(car->IsSlipping());
  EXPECT_FLOAT_EQ(car->frictionMaterial()->dynamicFriction, 1.0f);
}

// Power 30000 on 1000 kg accelerates by 30 m/s each second. Six frames from 20 would reach 23
// without a cap; the upper bound of 21.7 leaves room for the last push to overshoot 21 a little.
TEST_F(CarTest, DriveForceStopsAtTheTopSpeedWhateverThePower) {
  CarMovement* car = FloatingCar();
  car->gameObject().AddComponent<ForwardCarController>();
  Frames(1);
  car->rigidbody()->SetVelocity({0, 0, 21.0f});
  Frames(30);
  EXPECT_FLOAT_EQ(car->rigidbody()->velocity().z, 21.0f);
  car->rigidbody()->SetVelocity({0, 0, 20.0f});
  Frames(6);
  // Under the cap the force acts (30000 N on 1000 kg), until the cap is reached.
  EXPECT_GT(car->rigidbody()->velocity().z, 20.5f);
  EXPECT_LT(car->rigidbody()->velocity().z, 21.7f);
}

TEST_F(CarTest, BrakingPushesBackwardsAndBoostAddsSpeedAlongTheHeading) {
  CarMovement* car = FloatingCar();
  auto* controller = car->gameObject().AddComponent<ForwardCarController>();
  Frames(1);
  car->SetBreaking(true);
  // A turn is started on purpose, so that NEUTRAL after the frame shows that braking releases the
  // steering.
  car->TurnRight(1);
  Frames(1);
  EXPECT_LT(car->rigidbody()->velocity().z, 0.0f);
  EXPECT_EQ(car->TurningStatus(), TurnStatus::NEUTRAL);

  // With the controller off and the velocity at zero, the speed measured below comes from the
  // boost alone. The heading of 90 degrees points along +X.
  controller->SetEnabled(false);
  car->rigidbody()->SetVelocity({0, 0, 0});
  car->transform().SetRotation(engine::Euler(0, 90, 0));
  car->Boost();
  EXPECT_NEAR(car->rigidbody()->velocity().x, 10.0f, 1e-4);
}

// Both hits multiply the same engine and steering: 0.6 * 0.6 = 0.36. The first routine ends at
// frame 180 and resets them fully, although the second would run to frame 240. The checks at
// frames 175 and 185 lie on either side of the first end, and frame 245 lies after the second.
TEST_F(CarTest, TwoSpikeHitsOneSecondApartCompoundUntilTheFirstEnds) {
  CarMovement* car = FloatingCar();
  Frames(1);
  const float fullPower = car->TheCar()->GetMaxPower();
  const float fullStep = car->TheCar()->GetRotationSpeed();
  car->StartRoutine(car->SetPowerAdjustmentForTime(3));
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), 0.6f * fullPower);
  Frames(60);
  car->StartRoutine(car->SetPowerAdjustmentForTime(3));
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), 0.36f * fullPower);
  EXPECT_FLOAT_EQ(car->TheCar()->GetRotationSpeed(), 0.36f * fullStep);
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxVelocity(), 0.36f * 21.0f);
  Frames(115);  // 2.92 s after the first hit
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), 0.36f * fullPower);
  Frames(10);
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), fullPower);
  EXPECT_FLOAT_EQ(car->TheCar()->GetRotationSpeed(), fullStep);
  Frames(60);  // the second routine's reset changes nothing more
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), fullPower);
}

TEST_F(CarTest, SpikeCutOutlivesAReplacedCarModel) {
  CarMovement* car = FloatingCar();
  Frames(1);
  car->StartRoutine(car->SetPowerAdjustmentForTime(1));
  // The new model starts uncut, so full power after the routine's end shows that its late reset
  // neither fails nor touches the replacement.
  car->SetTheCar(CarSystem::BuildCar(engineProps, tiresProps, steeringProps));
  Frames(70);  // the reset lands on the parts it cut, which the routine still holds
  EXPECT_FLOAT_EQ(car->TheCar()->GetMaxPower(), 30000.0f);
}

TEST_F(CarTest, OilSpinsTheCarLeftWithItsControllerOffAndKeepsThePowerChosenBefore) {
  CarMovement* car = FloatingCar();
  auto* controller = car->gameObject().AddComponent<ForwardCarController>();
  Frames(1);
  car->rigidbody()->SetVelocity(VelocityOffHeading(90.0f, 10.0f));
  Frames(2);  // now slipping: slipping power
  ASSERT_FLOAT_EQ(car->currentPower(), 15000.0f);
  // The velocity lies along the heading again, where the usual slip check would choose 30000. The
  // 15000 expected later shows that the power is left alone while the oil acts.
  car->rigidbody()->SetVelocity({0, 0, 10.0f});

  controller->SetEnabled(false);
  car->SetFrictionForTime(0.2f, 2.0f);
  EXPECT_FLOAT_EQ(car->frictionMaterial()->dynamicFriction, 0.2f);
  float yaw = Yaw(car->gameObject());
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    const float now = Yaw(car->gameObject());
    // The difference is wrapped because the yaw jumps from -180 to 180 when the car spins past the
    // back; a left turn must stay negative across that jump.
    EXPECT_LT(engine::WrapAngle(now - yaw), 0.0f) << "frame " << frame;
    yaw = now;
  }
  EXPECT_FLOAT_EQ(car->rotation(), -150.0f);
  EXPECT_FLOAT_EQ(car->currentPower(), 15000.0f);
  EXPECT_FLOAT_EQ(car->frictionMaterial()->dynamicFriction, 0.2f);
  int frames = 30;
  // The limit of 200 frames ends the loop if the flag is never cleared, and the frame count check
  // then fails instead of the test hanging.
  while (car->FrictionChangeFromOutside && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 120, 1);  // 2 s
  EXPECT_FLOAT_EQ(car->frictionMaterial()->dynamicFriction, 1.0f);
}

}  // namespace
