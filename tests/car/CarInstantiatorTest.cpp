/*
 * Exercises how a car enters the scene: which definition is chosen, which multipliers it gets, and
 * how the camera rig and the listeners hear of it. The tests build the car templates afresh,
 * create a spawner object and run one frame, after which the spawner owns a car. Menu calls and
 * the round event then remove or add cars, and the static list filled by the fixture's callback
 * shows how many spawns took place.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "car/CarInstantiator.h"
#include "car/CarItem.h"
#include "car/CarMovement.h"
#include "content/CarTemplates.h"
#include "platform/core/Assets.h"
#include "round/CameraControl.h"
#include "round/RoundManager.h"

namespace {

class CarInstantiatorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared before the templates are built, so that run-time fields changed by an earlier test,
    // such as Selected or an upgrade level, don't decide which car is spawned here.
    engine::Assets::Clear();
    content::BuildCarTemplates();
    CarInstantiator::onCarInstantiated.Add(&Announced);
    // The list is static and outlives a single test, so it has to be emptied for the counts below
    // to start at zero.
    announced.clear();
  }
  void TearDown() override {
    // The event is static too. Without this removal a second SetUp would register the callback
    // again, and one spawn could be counted twice.
    CarInstantiator::onCarInstantiated.Remove(&Announced);
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
  static void Announced(engine::GameObject* car) { announced.push_back(car); }

  // Call this before the first frame of the spawner, because a car is put on the rig at the moment
  // it is spawned.
  CameraControl* Rig() {
    engine::GameObject* rig = engine::GameObject::Create("CameraRig");
    rig->SetTag(Tags::CAMERARIG_TAG);
    return rig->AddComponent<CameraControl>();
  }
  CarInstantiator* Spawner() {
    return engine::GameObject::Create("CarInstantiator")->AddComponent<CarInstantiator>();
  }
  // Loading a path again gives the same shared object, which is how a test can set levels here and
  // have the spawner see them.
  static CarItem* Item(const std::string& id) {
    return engine::Assets::Load<CarItem>("CarProperties/Cars/" + id);
  }

  static inline std::vector<engine::GameObject*> announced;
};

TEST_F(CarInstantiatorTest, SceneStartSpawnsTheStarterWithoutARigAndLogsTheMissingRig) {
  engine::LogCapture log;
  CarInstantiator* spawner = Spawner();
  Frames(1);
  engine::GameObject* car = spawner->instantiatedCar();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(spawner->selectedCar()->Id, "01_KorvoMambaItem");
  EXPECT_TRUE(log.Contains("<CarInstantiator> Instantiating car: Korvo Mamba"));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "<CarInstantiator> AddToCameraRig: cameraRig is null"));
  EXPECT_EQ(announced, std::vector<engine::GameObject*>{car});
  EXPECT_EQ(car->parent(), &spawner->gameObject());
  EXPECT_TRUE(car->CompareTag(Tags::PLAYER_TAG));

  // Removal completes in the next frame, hence the frame before the pointer is expected to be
  // null.
  spawner->DestroyCurrentCar();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "<CarInstantiator> RemoveFromCameraRig: cameraRig is null"));
  Frames(1);
  EXPECT_EQ(spawner->instantiatedCar(), nullptr);
}

TEST_F(CarInstantiatorTest, SpawnsTheSelectedDefinitionWithItsOwnUpgradeMultipliers) {
  CarItem* bison = Item("03_VostokBisonItem");
  bison->Selected = true;
  // Power, speed and steering get the different levels 2, 1 and 3, so that each read-out has to be
  // looked up with its own level.
  bison->UpgradeLevelMaxPower = 2;
  bison->UpgradeLevelMaxVel = 1;
  bison->UpgradeLevelRotSpeed = bison->UpgradeLevelMaxRotSpeed = 3;
  CarInstantiator* spawner = Spawner();
  Frames(1);
  ASSERT_NE(spawner->instantiatedCar(), nullptr);
  const CarSystem::ICar* car = spawner->instantiatedCar()->GetComponent<CarMovement>()->TheCar();
  EXPECT_FLOAT_EQ(car->GetMaxPower(), bison->Engine->MaxPower * bison->UpgradeLevelMaxPowerKs[2] *
                                          CarSystem::Engine::MAX_POWER);
  EXPECT_FLOAT_EQ(car->GetMaxVelocity(), bison->Engine->MaxVelocity *
                                             bison->UpgradeLevelMaxVelKs[1] *
                                             CarSystem::Engine::MAX_VECLOCITY);
  EXPECT_FLOAT_EQ(car->GetMaxRotationSpeed(), bison->Steering->MaxRotationSpeed *
                                                  bison->UpgradeLevelMaxRotationSpeedKs[3] *
                                                  CarSystem::Steering::MAX_ROTATION_SPEED);
}

TEST_F(CarInstantiatorTest, CarMenuRemovesTheCarFromTheRigThenSpawnsTheNewSelectionOnClose) {
  CameraControl* rig = Rig();
  CarInstantiator* spawner = Spawner();
  Frames(1);
  engine::GameObject* first = spawner->instantiatedCar();
  ASSERT_EQ(rig->targets().size(), 1u);
  EXPECT_EQ(rig->targets()[0].Get(), first);

  spawner->OnCarMenuOpened();
  EXPECT_TRUE(rig->targets().empty());  // taken off the rig before it goes
  Frames(1);
  EXPECT_EQ(spawner->instantiatedCar(), nullptr);
  spawner->OnCarMenuOpened();  // nothing left to remove

  CarItem* hornet = Item("02_PellaHornetItem");
  hornet->UpgradeLevelMaxPower = 3;
  spawner->ChangeCar(hornet);
  Frames(2);
  EXPECT_EQ(announced.size(), 1u) << "selecting alone spawns nothing";
  spawner->OnCarMenuClosed();
  ASSERT_EQ(announced.size(), 2u);
  // No frame runs after the menu closes: the new car is there as soon as the call returns.
  engine::GameObject* second = spawner->instantiatedCar();
  EXPECT_EQ(second->name(), hornet->CarTemplate);
  EXPECT_FLOAT_EQ(second->GetComponent<CarMovement>()->TheCar()->GetMaxPower(),
                  hornet->Engine->MaxPower * hornet->UpgradeLevelMaxPowerKs[3] * 75000.0f);
  EXPECT_EQ(rig->targets()[0].Get(), second);
}

TEST_F(CarInstantiatorTest, RoundManagerAsksForThePlayer) {
  CarInstantiator* spawner = Spawner();
  Frames(1);
  engine::GameObject* first = spawner->instantiatedCar();
  // The event is handled at once, without a frame, and gives a second car beside the first.
  RoundEvents::onInstantiatePlayer.Raise();
  EXPECT_NE(spawner->instantiatedCar(), first);
  EXPECT_EQ(announced.size(), 2u);
  // Spawning never removes the earlier car itself.
  EXPECT_FALSE(first->isMarkedForRemoval());
}

}  // namespace
