/*
 * Fills a process-wide car list from the asset definitions, overlays the saved records by Id, and
 * announces the chosen car through onSelectCar. The first Start does the work and sets hasLoaded;
 * later ones return at once. List and selection are static, so the reset hook has to restore them
 * by hand.
 */
#include "economy/GarageInventory.h"

#include <algorithm>

#include "car/CarItem.h"
#include "data/DataManager.h"
#include "platform/core/Assets.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace {
const engine::ProcessState::Reset kReset([] {
  GarageInventory::allCars.clear();
  GarageInventory::hasLoaded = false;
  GarageInventory::CarPropertiesFolder = "CarProperties/";
  GarageInventory::SetSelectedCar(nullptr);
});

// Overwrites the player's state only; definition values such as Id and Tier stay as loaded.
void Merge(CarItem& car, const CarData& record) {
  car.Owned = record.owned;
  car.Selected = record.selected;
  car.TimePlayed = record.timePlayed;
  car.CarHighScore = record.carHighScore;
  car.CopsDestroyed = record.copsDestroyed;
  car.UpgradeLevelMaxPower = record.upgradeLevelMaxPower;
  car.UpgradeLevelMaxVel = record.upgradeLevelMaxVel;
  car.UpgradeLevelRotSpeed = record.upgradeLevelRotSpeed;
  car.UpgradeLevelMaxRotSpeed = record.upgradeLevelMaxRotSpeed;
  car.Color = engine::Color::White();
}
}  // namespace

void GarageInventory::DescribeFields(engine::FieldTable& fields) {
  fields.Add("defaultCarItem", &GarageInventory::defaultCarItem);
}

// Null clears the selection without raising the event. The cars' `Selected` flags are not touched.
void GarageInventory::SetSelectedCar(CarItem* car) {
  m_SelectedCar = car;
  if (car) onSelectCar.Raise(car);
}

CarItem* GarageInventory::GetSelectedCar() {
  for (CarItem* car : allCars)
    if (car->Selected) return car;
  return nullptr;
}

void GarageInventory::Start() {
  if (hasLoaded) return;
  LoadInventory();
  // Must follow the load, since the merge sets the flags searched here.
  CarItem* selected = GetSelectedCar();
  SetSelectedCar(selected ? selected : defaultCarItem);
  hasLoaded = true;
}

bool GarageInventory::LoadInventory() {
  try {
    allCars = engine::Assets::LoadAll<CarItem>(CarPropertiesFolder + "Cars/");
  } catch (const engine::AssetError& e) {
    engine::Log::Error(std::string("<GarageInventory> ") + e.what());
    return false;
  }
  DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
  if (!data || !data->gameData) return false;
  // A record without a matching car is skipped, and a car without a record keeps its definition's
  // values.
  for (const CarData& record : data->gameData->carData) {
    auto car = std::find_if(allCars.begin(), allCars.end(),
                            [&](const CarItem* c) { return c->Id == record.Id; });
    if (car != allCars.end()) Merge(**car, record);
  }
  // Highest tier first; the stable sort keeps load order within a tier, so tiers 1, 3, 3 become 3,
  // 3, 1.
  std::stable_sort(allCars.begin(), allCars.end(),
                   [](const CarItem* a, const CarItem* b) { return a->Tier > b->Tier; });
  // Only a merged list may replace the saved records.
  DataManager::RegisterGarageCars(&allCars);
  return true;
}
