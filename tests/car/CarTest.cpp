/*
 * Tests the car model by itself, without a scene: engine, steering and tires turn asset values
 * into driving values, and the car reads them out. A value is the asset's share times an upgrade
 * multiplier times a fixed scale, while the tires use the asset value alone. Temporary adjustments
 * multiply on top and a reset removes them but keeps the upgrades. The later tests build cars from
 * an item, wrap an engine in a boost, and give a car back for reuse.
 */
#include <gtest/gtest.h>

#include "car/Car.h"
#include "car/CarItem.h"
#include "car/EngineDecorator.h"
#include "platform/core/Log.h"

namespace {

using CarSystem::Car;
using CarSystem::Engine;
using CarSystem::Steering;
using CarSystem::Tires;

// Property values in the form the assets hold them: shares of a full scale, so 0.4 for power means
// 0.4 * 75000 = 30000.
struct Parts {
  EngineProperty engine{"E", 0.4f, 0.3f, 0.6f};
  SteeringProperty steering{"S", 0.3f, 0.75f};
  TiresProperty tires{"T", 1.0f, 0.55f};
};

// kP multiplies both the normal and the slipping power, kV the top speed, kR the steering step and
// kM the steering limit.
Car MakeCar(const Parts& p, float kP, float kV, float kR, float kM) {
  return Car(std::make_shared<Engine>(p.engine, kP, kV), std::make_shared<Tires>(p.tires),
             std::make_shared<Steering>(p.steering, kR, kM));
}

TEST(CarModelTest, ReadOutsCombineAssetMultiplierAndScale) {
  const Parts p;
  const Car car = MakeCar(p, 1.25f, 1.1f, 1.2f, 1.05f);
  // With these numbers the power is 37500, the top speed 23.1, the steering step 18 and the
  // steering limit 157.5.
  EXPECT_FLOAT_EQ(car.GetMaxPower(), 0.4f * 1.25f * 75000.0f);
  EXPECT_FLOAT_EQ(car.GetSlippingPower(), 0.3f * 1.25f * 75000.0f);
  EXPECT_FLOAT_EQ(car.GetMaxVelocity(), 0.6f * 1.1f * 35.0f);
  EXPECT_FLOAT_EQ(car.GetRotationSpeed(), 0.3f * 1.2f * 50.0f);
  EXPECT_FLOAT_EQ(car.GetMaxRotationSpeed(), 0.75f * 1.05f * 200.0f);
  // Tires have neither multiplier nor scale.
  EXPECT_EQ(car.GetFriction(), 1.0f);
  EXPECT_EQ(car.GetSlippingFriction(), 0.55f);
}

TEST(CarModelTest, WorkedExampleAdjustmentsCompoundAndResetToTheAsset) {
  const Parts p;
  const Car car = MakeCar(p, 1.25f, 1.0f, 1.0f, 1.0f);
  // 0.5 is the asset's 0.4 times the multiplier 1.25, so full power is 37500. One cut leaves 22500
  // and a second 13500, because the second applies to the already reduced value.
  const float full = 0.5f * Engine::MAX_POWER;
  EXPECT_FLOAT_EQ(car.GetMaxPower(), full);
  car.GetEngine()->AdjustEngine(0.6f, 0.6f, 0.6f);
  EXPECT_FLOAT_EQ(car.GetMaxPower(), 0.6f * full);
  car.GetEngine()->AdjustEngine(0.6f, 0.6f, 0.6f);
  EXPECT_FLOAT_EQ(car.GetMaxPower(), 0.36f * full);
  EXPECT_FLOAT_EQ(car.GetMaxVelocity(), 0.36f * 0.6f * 35.0f);
  // A single reset undoes both cuts, and the power comes back with its 1.25 multiplier, not as the
  // bare asset value.
  car.GetEngine()->ResetEngine();
  EXPECT_FLOAT_EQ(car.GetMaxPower(), full);
  EXPECT_FLOAT_EQ(car.GetSlippingPower(), 0.3f * 1.25f * 75000.0f);
}

TEST(CarModelTest, SteeringAndTiresResetKeepTheUpgradeMultipliers) {
  const Parts p;
  const Car car = MakeCar(p, 1.0f, 1.0f, 2.0f, 1.5f);
  // The step falls from 30 to 18 and the limit from 225 to 112.5; the reset then returns to 30 and
  // 225, upgrades included.
  car.GetSteering()->AdjustSteering(0.6f, 0.5f);
  EXPECT_FLOAT_EQ(car.GetRotationSpeed(), 0.6f * 0.3f * 2.0f * 50.0f);
  EXPECT_FLOAT_EQ(car.GetMaxRotationSpeed(), 0.5f * 0.75f * 1.5f * 200.0f);
  car.GetSteering()->ResetSteering();
  EXPECT_FLOAT_EQ(car.GetRotationSpeed(), 0.3f * 2.0f * 50.0f);
  EXPECT_FLOAT_EQ(car.GetMaxRotationSpeed(), 0.75f * 1.5f * 200.0f);
  car.GetTires()->AdjustTires(0.5f, 2.0f);
  EXPECT_FLOAT_EQ(car.GetFriction(), 0.5f);
  // Tire friction isn't capped at 1: 0.55 * 2 gives 1.1.
  EXPECT_FLOAT_EQ(car.GetSlippingFriction(), 1.1f);
  car.GetTires()->ResetTires();
  EXPECT_EQ(car.GetFriction(), 1.0f);
  EXPECT_EQ(car.GetSlippingFriction(), 0.55f);
}

TEST(CarModelTest, ToStringListsTheSevenReadOuts) {
  Parts p;
  p.engine = {"E", 0.4f, 0.2f, 0.6f};
  p.steering = {"S", 0.5f, 0.75f};
  const Car car = MakeCar(p, 1.0f, 1.0f, 1.0f, 1.0f);
  // The text ends with a line break after the last value, and whole numbers are printed without
  // decimals.
  EXPECT_EQ(car.ToString(),
            "MaxPower: 30000\nSlippingPower: 15000\nMaxVelocity: 21\nRotationSpeed: 25\n"
            "MaxRotationSpeed: 150\nFriction: 1\nSlippingFriction: 0.55\n");
}

TEST(CarModelTest, BuildFromItemUsesItsLevelsAndTreatsMissingLevelsAsOne) {
  Parts p;
  CarItem item;
  item.Id = "X";
  // The item holds plain pointers to the properties, so p is declared first and outlives it.
  item.Engine = &p.engine;
  item.Steering = &p.steering;
  item.Tires = &p.tires;
  item.UpgradeLevelMaxPowerKs = {1.0f, 1.5f, 2.0f, 2.5f};
  item.UpgradeLevelMaxVelKs = {1.0f, 1.1f, 1.2f, 1.3f};
  item.UpgradeLevelRotationSpeedKs = {1.0f, 1.2f, 1.4f, 1.6f};
  item.UpgradeLevelMaxRotationSpeedKs = {1.0f, 1.1f, 1.2f, 1.3f};
  item.UpgradeLevelMaxPower = 2;
  item.UpgradeLevelRotSpeed = item.UpgradeLevelMaxRotSpeed = 3;
  item.UpgradeLevelMaxVel = -1;  // cannot be upgraded: no table entry
  engine::LogCapture log;
  // Level 2 gives a power of 60000 and a slipping power of 45000; level 3 gives a steering step of
  // 24 and a limit of 195. The speed level of -1 has no entry, so the multiplier is 1 and the top
  // speed stays at 21.
  const auto car = CarSystem::BuildCar(item);
  EXPECT_FLOAT_EQ(car->GetMaxPower(), 0.4f * 2.0f * 75000.0f);
  EXPECT_FLOAT_EQ(car->GetSlippingPower(), 0.3f * 2.0f * 75000.0f);
  EXPECT_FLOAT_EQ(car->GetMaxVelocity(), 0.6f * 35.0f);
  EXPECT_FLOAT_EQ(car->GetRotationSpeed(), 0.3f * 1.6f * 50.0f);
  EXPECT_FLOAT_EQ(car->GetMaxRotationSpeed(), 0.75f * 1.3f * 200.0f);
  // Building the car looks up the missing entry once, so one warning is logged, not one for each
  // read.
  EXPECT_EQ(log.Count("UpgradeLevelMaxVelKs"), 1u);
}

TEST(CarModelTest, EngineBoostAddsToTheWrappedEngine) {
  const Parts p;
  auto engine = std::make_shared<Engine>(p.engine, 1.0f, 1.0f);
  engine::LogCapture log;
  const CarSystem::EngineBoost boost(engine);
  // The boost is added after scaling, in final units: 30000 + 100000 for power, 21 + 100 for
  // speed, and 22500 + 100 for slipping power.
  EXPECT_FLOAT_EQ(boost.GetMaxPower(), 30000.0f + 100000.0f);
  EXPECT_FLOAT_EQ(boost.GetMaxVelocity(), 21.0f + 100.0f);
  EXPECT_FLOAT_EQ(boost.GetMaxSlippingPower(), 0.3f * 75000.0f + 100.0f);
  EXPECT_TRUE(log.Contains("MAXPOWER FROM DECORATOR"));
  EXPECT_TRUE(log.Contains("ENGINE DECOR - MAX POWER: 30000"));
}

// A car given back is built again as a new one would be; one whose part somebody still holds
// (a timed power cut) is never refitted under them.
TEST(CarModelTest, AKeptCarIsBuiltAgainAsAFreshOne) {
  const Parts before;
  Parts after;
  after.engine = {"E2", 0.5f, 0.2f, 0.9f};
  after.steering = {"S2", 0.4f, 0.6f};
  after.tires = {"T2", 0.8f, 0.3f};
  std::unique_ptr<CarSystem::ICar> used =
      CarSystem::BuildCar(before.engine, before.tires, before.steering);
  // All three parts are cut before the car is given back, so any cut that survived the refit would
  // show in the comparison below.
  used->GetEngine()->AdjustEngine(0.6f, 0.6f, 0.6f);
  used->GetTires()->AdjustTires(0.5f, 0.5f);
  used->GetSteering()->AdjustSteering(0.6f, 0.6f);
  // Noted before the move, which leaves the owning pointer empty; it later shows that the same
  // object came back.
  const CarSystem::ICar* address = used.get();
  CarSystem::KeepForReuse(std::move(used));

  std::unique_ptr<CarSystem::ICar> reused =
      CarSystem::BuildCar(after.engine, after.tires, after.steering);
  const Car fresh = MakeCar(after, 1.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_EQ(reused.get(), address);
  EXPECT_EQ(reused->ToString(), fresh.ToString());
  // Resets go back to the new assets, not the old ones.
  reused->GetEngine()->AdjustEngine(2.0f, 2.0f, 2.0f);
  // The reset must find the new engine asset's 0.5, not the 0.4 of the car's first use.
  reused->GetEngine()->ResetEngine();
  reused->GetTires()->ResetTires();
  reused->GetSteering()->ResetSteering();
  EXPECT_EQ(reused->ToString(), fresh.ToString());

  // This second owner stands for a routine that still holds the engine when the car is given back.
  const std::shared_ptr<CarSystem::IEngine> held = reused->GetEngine();
  CarSystem::KeepForReuse(std::move(reused));
  const std::unique_ptr<CarSystem::ICar> next =
      CarSystem::BuildCar(before.engine, before.tires, before.steering);
  EXPECT_NE(next->GetEngine(), held);
  // The held engine keeps its 0.5 * 75000 = 37500, although a car with other properties has been
  // built since.
  EXPECT_FLOAT_EQ(held->MaxPower(), 0.5f * 75000.0f);
}

}  // namespace
