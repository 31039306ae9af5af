/*
 * Builds the car templates from the asset files and checks them in two ways. The first fixture
 * takes the shipped assets and compares structure, controllers, police difficulty and steering
 * across the player, police and traffic cars. The second copies the assets to a scratch folder,
 * spoils one value at a time and expects the build to fail with a message that names the culprit.
 * Both change the global asset store, so each puts it back in TearDown before the engine goes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include "EngineFixture.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/CarItem.h"
#include "car/CarMovement.h"
#include "car/ForwardCarController.h"
#include "car/PlayerCarController.h"
#include "car/SkidMarks.h"
#include "car/WheelAnimation.h"
#include "content/CarTemplates.h"

#include "platform/core/Assets.h"
#include "platform/device/Files.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::RigidbodyConstraints;

class CarTemplatesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Clearing first makes the build read everything anew, whatever an earlier test left loaded.
    // The templates must be built before the items are asked for theirs.
    engine::Assets::Clear();
    content::BuildCarTemplates();
    for (CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/"))
      playerCars.push_back(item->GetCarTemplate());
    police = content::PoliceCarTemplates();
    traffic = content::TrafficCarTemplates();
  }
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
  // Starts from a copy of the player cars, so the appending leaves the fixture's own list as it
  // was. The pointers still refer to the shared templates.
  std::vector<GameObject*> AllCars() const {
    std::vector<GameObject*> all = playerCars;
    all.insert(all.end(), police.begin(), police.end());
    all.insert(all.end(), traffic.begin(), traffic.end());
    return all;
  }
  std::vector<GameObject*> playerCars, police, traffic;
};

TEST_F(CarTemplatesTest, EveryCarHasTheDrivableStructure) {
  // These minimum counts keep the loop from passing on missing lists: with no cars at all it would
  // check nothing.
  ASSERT_GE(playerCars.size(), 6u);
  ASSERT_GE(police.size(), 6u);
  ASSERT_GE(traffic.size(), 1u);
  for (GameObject* car : AllCars()) {
    ASSERT_NE(car, nullptr);
    SCOPED_TRACE(car->name());
    ASSERT_NE(car->FindChild("Body"), nullptr);
    EXPECT_NE(car->FindChild("Body")->GetComponent<engine::MeshRenderer>(), nullptr);
    EXPECT_NE(car->FindChild("CameraPosition"), nullptr);
    const auto* body = car->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // With x and z frozen the car can neither pitch nor roll over; y must stay free, or it could
    // not turn.
    EXPECT_TRUE(HasFlag(body->constraints(), RigidbodyConstraints::FreezeRotationX));
    EXPECT_TRUE(HasFlag(body->constraints(), RigidbodyConstraints::FreezeRotationZ));
    EXPECT_FALSE(HasFlag(body->constraints(), RigidbodyConstraints::FreezeRotationY));
    const auto* collider = car->GetComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    const auto* movement = car->GetComponent<CarMovement>();
    ASSERT_NE(movement, nullptr);
    ASSERT_NE(movement->tiresProperty(), nullptr);
    // A car in play grips as its tires do.
    const GameObject* copy = engine().Instantiate(*car);
    // The material is read from the copy and not from the template, as the tires' friction is
    // expected on the collider of an instantiated car.
    const engine::PhysicMaterial& grip =
        copy->GetComponent<engine::BoxCollider>()->effectiveMaterial();
    EXPECT_FLOAT_EQ(grip.dynamicFriction, movement->tiresProperty()->Friction);
    EXPECT_FLOAT_EQ(grip.staticFriction, movement->tiresProperty()->Friction);
    // The box rests on the road (y = 0 at the car's origin).
    EXPECT_NEAR(collider->center().y - collider->size().y * 0.5f, 0.0f, 1e-5);

    const auto* wheels = car->GetComponent<WheelAnimation>();
    ASSERT_NE(wheels, nullptr);
    EXPECT_EQ(wheels->frontWheels.size(), 2u);
    EXPECT_EQ(wheels->rearWheels.size(), 2u);
    for (const auto& pivot : wheels->frontWheelParents)
      EXPECT_EQ(pivot->childCount(), 1u) << "a front wheel under each steering pivot";
    for (const auto& wheel : wheels->rearWheels)
      EXPECT_TRUE(wheel->parent()->name().starts_with("WheelPivot"));
    EXPECT_EQ(car->GetComponent<SkidMarks>()->trailRenderers.size(), 2u);
  }
}

TEST_F(CarTemplatesTest, EachKindCarriesItsControllerAndTag) {
  for (GameObject* car : playerCars) {
    EXPECT_TRUE(car->CompareTag(Tags::PLAYER_TAG)) << car->name();
    EXPECT_NE(car->GetComponent<PlayerCarController>(), nullptr) << car->name();
  }
  for (GameObject* car : police) {
    SCOPED_TRACE(car->name());
    EXPECT_TRUE(car->CompareTag(Tags::COPCAR_TAG));
    EXPECT_NE(car->GetComponent<AICarController>(), nullptr);
    GameObject* zone = car->FindChild("NearMissZone");
    ASSERT_NE(zone, nullptr);
    const auto* trigger = zone->GetComponent<engine::BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    // Wider and longer than the car, but at most a lane's width (3.5) to each side.
    const engine::Vec3 carSize = car->GetComponent<engine::BoxCollider>()->size();
    // The limits are on the full width, both sides together: a car 2 wide needs a zone wider than
    // 4 and at most 9, which is 2 + 2 * 3.5.
    EXPECT_GT(trigger->size().x, carSize.x + 2.0f);
    EXPECT_LE(trigger->size().x, carSize.x + 7.0f);
    EXPECT_GT(trigger->size().z, carSize.z + 2.0f);
  }
  for (GameObject* car : traffic) {
    EXPECT_NE(car->GetComponent<ForwardCarController>(), nullptr);
    EXPECT_TRUE(car->GetComponent<WheelAnimation>()->LockAngle) << "never steers";
  }
}

TEST_F(CarTemplatesTest, PoliceToughnessRisesThroughTheList) {
  // Each police car is compared with the one before it, so the order of the list is part of the
  // rule. Top speed must rise at every step; power and rotation speed may stay level. A smaller
  // updateFreq counts as tougher and must fall at every step.
  for (size_t i = 1; i < police.size(); ++i) {
    SCOPED_TRACE(police[i]->name());
    const auto* weaker = police[i - 1]->GetComponent<CarMovement>();
    const auto* tougher = police[i]->GetComponent<CarMovement>();
    EXPECT_GT(tougher->engineProperty()->MaxVelocity, weaker->engineProperty()->MaxVelocity);
    EXPECT_GE(tougher->engineProperty()->MaxPower, weaker->engineProperty()->MaxPower);
    EXPECT_GE(tougher->steeringProperty()->MaxRotationSpeed,
              weaker->steeringProperty()->MaxRotationSpeed);
    EXPECT_LT(police[i]->GetComponent<AICarController>()->updateFreq,
              police[i - 1]->GetComponent<AICarController>()->updateFreq);
  }
  // As updateFreq falls strictly along the list, the last car has the smallest value, and checking
  // it alone keeps all of them at 1 or more.
  EXPECT_GE(police.back()->GetComponent<AICarController>()->updateFreq, 1);
}

// Letting go of the wheel at full lock must bring the yaw rate to exactly 0; a rate left a hair
// off a multiple of the half step would alternate for ever and curve the car.
TEST_F(CarTemplatesTest, YawRateSettlesToZeroAtEveryHandlingLevel) {
  std::vector<std::pair<std::string, std::unique_ptr<CarSystem::ICar>>> cars;
  for (CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/")) {
    for (int level = 0; level <= item->MaxUpgradeLevel; ++level) {
      // Writes to the loaded item itself, which BuildCar then reads; TearDown drops the changed
      // items with the rest of the assets. Both steering upgrades move together, and the top level
      // is included, so a maximum of 3 gives four models.
      item->UpgradeLevelRotSpeed = item->UpgradeLevelMaxRotSpeed = level;
      cars.emplace_back(item->Id + " level " + std::to_string(level), CarSystem::BuildCar(*item));
    }
  }
  for (GameObject* car : AllCars()) {
    const auto* m = car->GetComponent<CarMovement>();
    cars.emplace_back(car->name(), CarSystem::BuildCar(*m->engineProperty(), *m->tiresProperty(),
                                                       *m->steeringProperty()));
  }
  GameObject* probe = engine::GameObject::Create("Probe");
  auto* movement = probe->AddComponent<CarMovement>();
  for (auto& [name, model] : cars) {
    SCOPED_TRACE(name);
    // One probe serves every model in turn. The model is moved out of the list, so each entry can
    // be used just once.
    movement->SetTheCar(std::move(model));
    // The calls are made back to back with no frames between, so only they change the rate. There
    // are twice as many steps down as up, and the last check is for exactly 0, since a tolerance
    // would hide the small leftover this test looks for.
    for (int i = 0; i < 40; ++i) movement->TurnRight(1);
    for (int i = 0; i < 80; ++i) movement->DeAccelRotation();
    EXPECT_EQ(movement->rotation(), 0.0f);
  }
}

}  // namespace

namespace {

// A copy of the shipped assets with one tunable spoiled.
class BrokenCarTunablesTest : public EngineTest {
 protected:
  void TearDown() override {
    // The asset root is global and may still point into the scratch folder; later tests need the
    // shipped assets again.
    engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
    EngineTest::TearDown();
  }
  // Copies the whole asset tree, replaces the first occurrence of the text in one file and makes
  // the copy the asset root. A missing or unreadable file counts as empty text, so it fails the
  // same assertion as a text that is not found.
  void Spoil(const std::string& file, const std::string& from, const std::string& to) {
    const auto root = folder() / "assets";
    std::filesystem::create_directories(folder());
    std::filesystem::copy(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets", root,
                          std::filesystem::copy_options::recursive);
    std::string text = engine::ReadWholeFile(root / file).value_or("");
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), to);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the root is switched.
    std::ofstream(root / file, std::ios::trunc) << text;
    engine::Assets::SetRoot(root);
  }
};

TEST_F(BrokenCarTunablesTest, AFaultyCarPrefabIsAnAssetErrorNamingFileObjectAndField) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    std::vector<std::string> named;  // what the message must name
  };
  // One case for each kind of mistake: a value that does not parse as a colour, a field name the
  // component lacks, and a reference to a part that differs only in the case of one letter.
  const Case cases[] = {
      {"Prefabs/Cars/Car.json",
       "\"#22303C\"",
       "\"reddish\"",
       {"base prefab \"Cars/Car\"", "object \"Cabin\"", "MeshRenderer", "\"material\""}},
      {"Prefabs/Cars/PolicePatrol.json",
       "\"updateFreq\"",
       "\"updateFrequency\"",
       {"PolicePatrol.json", "AICarController", "\"updateFrequency\"", "no such field"}},
      {"Prefabs/Cars/PoliceCar.json",
       "\"Cars/Parts/LightBar\"",
       "\"Cars/Parts/Lightbar\"",
       {"PoliceCar", "Cars/Parts/Lightbar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Spoil(c.file, c.from, c.to);
    try {
      content::BuildCarTemplates();
      ADD_FAILURE() << "expected an asset error";
    } catch (const engine::AssetError& e) {
      for (const std::string& part : c.named)
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
    // Checked in every case, though just one of them spoils this prefab: a single bad file must
    // leave no template of the set behind.
    EXPECT_EQ(engine().FindTemplate("Cars/PolicePatrol"), nullptr) << "nothing half-built";
    // The next copy would fail on files that already exist, and removing the tree also keeps one
    // case's mistake out of the next.
    std::filesystem::remove_all(folder() / "assets");
  }
}

}  // namespace
