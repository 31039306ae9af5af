#include "economy/GarageInventory.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "car/CarInstantiator.h"
#include "car/CarItem.h"
#include "data/DataManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace {

// The garage over the game's car definitions, read afresh for each test.
class GarageInventoryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Assets::Clear();
    starter = engine::Assets::Load<CarItem>("CarProperties/Cars/01_KorvoMambaItem");
  }
  // A data manager holding these records, as the boot has loaded them (its start-up is not run).
  static DataManager* GameDataWith(std::vector<CarData> records) {
    auto* data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->SetEnabled(false);
    data->gameData = GameData{};
    data->gameData->carData = std::move(records);
    return data;
  }
  GarageInventory* CreateGarage() {
    auto* garage = engine::GameObject::Create("Garage")->AddComponent<GarageInventory>();
    garage->defaultCarItem = starter;
    Frames(1);
    return garage;
  }
  static CarData Record(const std::string& id, bool selected) {
    CarData r;
    r.Id = id;
    r.owned = true;
    r.selected = selected;
    return r;
  }
  static CarItem* Car(const std::string& id) {
    for (CarItem* car : GarageInventory::allCars)
      if (car->Id == id) return car;
    return nullptr;
  }

  CarItem* starter = nullptr;
  engine::LogCapture log;
};

}  // namespace

// The saved state fills the shared definitions, so the car spawner drives the saved choice; the
// game over's save writes it back, keeps a record this version does not know, and no longer
// warns that there is no car list.
TEST_F(GarageInventoryTest, SavedCarsFillTheDefinitionsAndTheSaveKeepsThem) {
  CarData bison = Record("03_VostokBisonItem", true);
  bison.upgradeLevelMaxPower = 2;
  bison.copsDestroyed = 40;
  DataManager* data =
      GameDataWith({Record("01_KorvoMambaItem", false), bison, Record("99_FutureCarItem", false)});
  EventProbe<CarItem*> selected(GarageInventory::onSelectCar);
  CreateGarage();

  ASSERT_EQ(GarageInventory::allCars.size(), 8u);
  for (size_t i = 1; i < GarageInventory::allCars.size(); ++i)
    EXPECT_GE(GarageInventory::allCars[i - 1]->Tier, GarageInventory::allCars[i]->Tier);
  CarItem* chosen = Car("03_VostokBisonItem");
  EXPECT_EQ(GarageInventory::SelectedCar(), chosen);
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(CarInstantiator::SelectedCarItem(), chosen);
  EXPECT_EQ(chosen->UpgradeLevelMaxPower, 2);
  EXPECT_TRUE(starter->Owned);
  EXPECT_FALSE(starter->Selected);

  chosen->CopsDestroyed = 41;
  DataManager::SaveState();
  EXPECT_EQ(log.Count("<DataManager> No car list to save yet; keeping the saved car records"), 0u);
  const std::vector<CarData>& saved = data->gameData->carData;
  ASSERT_EQ(saved.size(), 9u);
  int owned = 0;
  for (const CarData& r : saved) {
    owned += r.owned;
    if (r.Id == "03_VostokBisonItem") {
      EXPECT_TRUE(r.selected);
      EXPECT_EQ(r.upgradeLevelMaxPower, 2);
      EXPECT_EQ(r.copsDestroyed, 41);
    }
  }
  EXPECT_EQ(owned, 3) << "both owned cars and the unknown one";
  EXPECT_EQ(saved.back().Id, "99_FutureCarItem");
}

// Without game data the definitions keep their values, the scene's default car is chosen and
// the saved records are left to themselves.
TEST_F(GarageInventoryTest, WithoutGameDataTheDefaultCarIsChosenAndNothingIsRegistered) {
  CreateGarage();
  EXPECT_EQ(GarageInventory::SelectedCar(), starter);
  EXPECT_FALSE(starter->Owned);
  DataManager* data = GameDataWith({Record("01_KorvoMambaItem", true)});
  DataManager::SaveState();
  ASSERT_EQ(data->gameData->carData.size(), 1u);
  EXPECT_TRUE(data->gameData->carData[0].selected);
}
