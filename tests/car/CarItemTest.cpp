/*
 * Checks the car definitions in two settings. The first fixture loads the shipped cars from the
 * real asset folder and tests rules that the whole roster has to meet, such as unique ids and
 * complete upgrade tables. The second writes small JSON files into a folder of its own, points the
 * asset root there, and tests decoding: defaults, shared properties, errors and the read-outs
 * computed from level and multiplier. Both change state shared by the process, so their TearDown
 * has to put it back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "EngineFixture.h"
#include "car/CarItem.h"
#include "platform/core/Assets.h"

namespace {

// Every shipped car and its property assets, loaded from the real asset folder.
class ShippedCarsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::Clear();
    cars = engine::Assets::LoadAll<CarItem>("CarProperties/Cars/");
  }
  // The tests change run-time fields of the shared definitions; later tests load them afresh.
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
  std::vector<CarItem*> cars;
};

TEST_F(ShippedCarsTest, StarterIsTheFirstCarAndSharedWithItsPathLoad) {
  ASSERT_FALSE(cars.empty());
  CarItem* starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
  // Pointer equality matters here: loading the folder and loading by path must yield one object,
  // or a level changed through one would be missed through the other.
  EXPECT_EQ(cars.front(), starter);
  EXPECT_EQ(starter->Id, "01_KorvoMambaItem");
  EXPECT_EQ(starter->Tier, 0);
  EXPECT_EQ(starter->Price, 0);
}

TEST_F(ShippedCarsTest, RosterSpansFourTiersWithUniqueIds) {
  EXPECT_GE(cars.size(), 6u);
  std::set<std::string> ids;
  std::set<int> tiers;
  for (const CarItem* car : cars) {
    // The set's insert reports false in its second member when the id is already present, which
    // exposes a duplicate.
    EXPECT_TRUE(ids.insert(car->Id).second) << "duplicate id " << car->Id;
    EXPECT_FALSE(car->DisplayName.empty());
    tiers.insert(car->Tier);
  }
  EXPECT_GE(tiers.size(), 4u);
}

TEST_F(ShippedCarsTest, EveryTableCoversEveryLevelAndMaxedReadOutsFitTheGarageBars) {
  for (CarItem* car : cars) {
    SCOPED_TRACE(car->Id);
    // Level 0 is the car without upgrades, so a highest level of 3 needs four entries in each
    // table.
    const size_t levels = static_cast<size_t>(car->MaxUpgradeLevel) + 1;
    EXPECT_EQ(car->UpgradeLevelMaxPowerKs.size(), levels);
    EXPECT_EQ(car->UpgradeLevelMaxVelKs.size(), levels);
    EXPECT_EQ(car->UpgradeLevelRotationSpeedKs.size(), levels);
    EXPECT_EQ(car->UpgradeLevelMaxRotationSpeedKs.size(), levels);
    EXPECT_EQ(car->UpgradeLevelPrices.size(), levels);
    EXPECT_EQ(car->UpgradeLevelPremiumPrices.size(), levels);
    // A multiplier of 1 at level 0 lets a car without power upgrades show the plain value of its
    // engine asset.
    EXPECT_FLOAT_EQ(car->UpgradeLevelMaxPowerKs[0], 1.0f);
    ASSERT_NE(car->Engine, nullptr);
    ASSERT_NE(car->Steering, nullptr);
    ASSERT_NE(car->Tires, nullptr);

    // With the highest levels set, the read-outs below use the last table entries. They are shares
    // of a full bar, so a result above 1 would overrun it.
    car->UpgradeLevelMaxPower = car->UpgradeLevelMaxVel = car->MaxUpgradeLevel;
    car->UpgradeLevelRotSpeed = car->UpgradeLevelMaxRotSpeed = car->MaxUpgradeLevel;
    EXPECT_LE(car->GetMaxPower(), 1.0f);
    EXPECT_LE(car->GetMaxVel(), 1.0f);
    EXPECT_LE(car->GetRotationSpeed(), 1.0f);
    EXPECT_LE(car->GetMaxRotationSpeed(), 1.0f);
  }
}

// A private asset folder for decoding cases.
class CarItemDecodingTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    root = folder() / "assets";
    std::filesystem::create_directories(root / "P");
    // The property files have to exist before a car that names them is loaded. Their paths are
    // relative to the root and carry no extension.
    Write("P/E", R"({"MaxPower": 0.4, "SlippingPower": 0.3, "MaxVelocity": 0.5})");
    Write("P/S", R"({"RotationSpeed": 0.2, "MaxRotationSpeed": 0.6})");
    Write("P/T", R"({})");
    engine::Assets::SetRoot(root);
  }
  void TearDown() override {
    // The root is shared by the process, so it goes back to the source folder, from which later
    // tests load the shipped assets.
    engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
    EngineTest::TearDown();
  }
  // Takes an asset path without extension, creates the folders above it and appends .json, so the
  // same string can be given to the loader.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / (path + ".json")) << text;
  }
  std::filesystem::path root;
};

TEST_F(CarItemDecodingTest, MinimalCarTakesTheDefaultsAndSharesItsProperties) {
  Write("Cars/A", R"({"DisplayName": "A", "Id": "A", "Engine": "P/E", "Steering": "P/S",
                      "Tires": "P/T"})");
  Write("Cars/B", R"({"DisplayName": "B", "Id": "B", "Engine": "P/E", "Steering": "P/S",
                      "Tires": "P/T", "Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}})");
  const auto cars = engine::Assets::LoadAll<CarItem>("Cars");
  ASSERT_EQ(cars.size(), 2u);
  // Relies on the folder being loaded in name order, with A ahead of B.
  const CarItem& a = *cars[0];
  EXPECT_EQ(a.MaxUpgradeLevel, 3);
  EXPECT_EQ(a.UpgradeLevelMaxPowerKs, std::vector<float>(3, 1.0f));
  EXPECT_EQ(a.UpgradeLevelPrices, std::vector<int>(3, 0));
  EXPECT_EQ(a.Color, engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(a.Owned);
  EXPECT_EQ(a.Tires->objectName, "TireProperty");
  EXPECT_FLOAT_EQ(a.Tires->SlippingFriction, 1.0f);
  // Both cars name P/E, and the equal pointers show that it was loaded once and is shared.
  EXPECT_EQ(cars[1]->Engine, a.Engine);
  EXPECT_EQ(cars[1]->Color, engine::Color(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(CarItemDecodingTest, MissingFieldsAndMissingPropertiesAreAssetErrors) {
  Write("Cars/NoId", R"({"DisplayName": "X", "Engine": "P/E", "Steering": "P/S", "Tires": "P/T"})");
  Write("Cars/BadEngine", R"({"DisplayName": "X", "Id": "X", "Engine": "P/Nope",
                              "Steering": "P/S", "Tires": "P/T"})");
  EXPECT_THROW(engine::Assets::Load<CarItem>("Cars/NoId"), engine::AssetError);
  try {
    engine::Assets::Load<CarItem>("Cars/BadEngine");
    FAIL() << "expected an asset error";
  } catch (const engine::AssetError& e) {
    // The message has to name the property file that was not found, not just the car that refers
    // to it.
    EXPECT_NE(std::string(e.what()).find("Nope.json"), std::string::npos) << e.what();
  }
}

TEST_F(CarItemDecodingTest, HandlingUpgradeMovesBothSteeringReadOutsAndOtherLevelsDoNot) {
  Write("Cars/A", R"({"DisplayName": "A", "Id": "A", "Engine": "P/E", "Steering": "P/S",
                      "Tires": "P/T", "UpgradeLevelRotationSpeedKs": [1, 1.5, 2, 2.5],
                      "UpgradeLevelMaxRotationSpeedKs": [1, 1.25, 1.5, 1.75],
                      "UpgradeLevelMaxPowerKs": [1, 1.25, 1.5, 2]})");
  CarItem& car = *engine::Assets::Load<CarItem>("Cars/A");
  EXPECT_FLOAT_EQ(car.GetRotationSpeed(), 0.2f);
  EXPECT_FLOAT_EQ(car.GetMaxRotationSpeed(), 0.6f);
  // The handling upgrade raises both steering levels together.
  car.UpgradeLevelRotSpeed = car.UpgradeLevelMaxRotSpeed = 2;
  EXPECT_FLOAT_EQ(car.GetRotationSpeed(), 0.4f);
  EXPECT_FLOAT_EQ(car.GetMaxRotationSpeed(), 0.9f);
  EXPECT_FLOAT_EQ(car.GetMaxPower(), 0.4f);
  car.UpgradeLevelMaxPower = 1;
  EXPECT_FLOAT_EQ(car.GetMaxPower(), 0.5f);
  // This car has no speed table in its file, so the default multiplier of 1 leaves the asset's
  // 0.5.
  EXPECT_FLOAT_EQ(car.GetMaxVel(), 0.5f);
}

TEST_F(CarItemDecodingTest, LevelWithoutMultiplierEntryCountsAsOneAndWarns) {
  // The entries are 2, so the fallback of 1 can't be mistaken for a value read from the table.
  Write("Cars/A", R"({"DisplayName": "A", "Id": "A", "Engine": "P/E", "Steering": "P/S",
                      "Tires": "P/T", "UpgradeLevelMaxPowerKs": [2, 2, 2]})");
  CarItem& car = *engine::Assets::Load<CarItem>("Cars/A");
  // Valid indexes are 0 to 2; -1 and 3 are the nearest levels outside on either side.
  for (int level : {-1, 3}) {
    // A new capture for each level, so the warning of the first can't satisfy the check for the
    // second.
    engine::LogCapture log;
    car.UpgradeLevelMaxPower = level;
    EXPECT_FLOAT_EQ(car.MaxPowerK(), 1.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "UpgradeLevelMaxPowerKs")) << level;
  }
}

}  // namespace
