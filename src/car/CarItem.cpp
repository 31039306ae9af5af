/*
 * Reads car definitions from JSON and works out their upgraded values. from_json loads the three
 * property assets by path; the multiplier methods look up the current upgrade level in its table,
 * and the read-outs multiply a raw asset value by the result. These read-outs dereference the
 * property pointers, so they need a definition that from_json has filled. The two prefab getters
 * turn a failed load into a logged null.
 */
#include "car/CarItem.h"

#include <nlohmann/json.hpp>

#include "car/CarMovement.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefabs.h"

namespace {

float MultiplierAt(const CarItem& car, const std::vector<float>& ks, int level, const char* table) {
  // The sign is tested before the cast, because -1 as size_t would be a huge index. With a table
  // of 1.0, 1.1 and 1.2, level 2 gives 1.2, while levels 3 and -1 fall through to the warning and
  // 1.
  if (level >= 0 && static_cast<size_t>(level) < ks.size()) return ks[static_cast<size_t>(level)];
  engine::Log::Warning("<CarItem> " + car.Id + ": no " + table + " entry for level " +
                       std::to_string(level) + ", using 1");
  return 1.0f;
}

// The prefab `name`, or null (logged) when it cannot load.
engine::GameObject* LoadPrefab(const CarItem& car, const std::string& name, const char* what) {
  // An empty name or the lack of a current engine gives null without a log entry; a failed load is
  // what gets logged.
  if (name.empty() || !engine::Engine::HasCurrent()) return nullptr;
  try {
    return engine::Prefabs::Load(name);
  } catch (const engine::AssetError& e) {
    engine::Log::Error("<CarItem> " + car.Id + ": no " + what + " prefab " + name + ": " +
                       e.what());
    return nullptr;
  }
}

// An absent channel reads as 0, alpha included, so a colour written without "a" comes out fully
// transparent.
engine::Color ColorFrom(const nlohmann::json& json) {
  return {json.value("r", 0.0f), json.value("g", 0.0f), json.value("b", 0.0f),
          json.value("a", 0.0f)};
}

}  // namespace

float CarItem::MaxPowerK() const {
  return MultiplierAt(*this, UpgradeLevelMaxPowerKs, UpgradeLevelMaxPower,
                      "UpgradeLevelMaxPowerKs");
}
float CarItem::MaxVelK() const {
  return MultiplierAt(*this, UpgradeLevelMaxVelKs, UpgradeLevelMaxVel, "UpgradeLevelMaxVelKs");
}
float CarItem::RotationSpeedK() const {
  return MultiplierAt(*this, UpgradeLevelRotationSpeedKs, UpgradeLevelRotSpeed,
                      "UpgradeLevelRotationSpeedKs");
}
float CarItem::MaxRotationSpeedK() const {
  return MultiplierAt(*this, UpgradeLevelMaxRotationSpeedKs, UpgradeLevelMaxRotSpeed,
                      "UpgradeLevelMaxRotationSpeedKs");
}

// For example, an asset value of 200 at a multiplier of 1.1 reads 220.
float CarItem::GetMaxPower() const { return MaxPowerK() * Engine->MaxPower; }
float CarItem::GetMaxVel() const { return MaxVelK() * Engine->MaxVelocity; }
float CarItem::GetRotationSpeed() const { return RotationSpeedK() * Steering->RotationSpeed; }
float CarItem::GetMaxRotationSpeed() const {
  return MaxRotationSpeedK() * Steering->MaxRotationSpeed;
}

engine::GameObject* CarItem::GetCarTemplate() const {
  // The properties are written to the loaded template itself, not to a spawned copy. They are set
  // all three together or not at all, and a template that already has an engine property is left
  // as it is.
  engine::GameObject* car = LoadPrefab(*this, CarTemplate, "car");
  // The definition decides what drives its car: its prefab names no engine, steering or tires.
  if (auto* movement = car ? car->GetComponent<CarMovement>() : nullptr;
      movement && !movement->engineProperty() && Engine && Steering && Tires)
    movement->SetProperties(*Engine, *Tires, *Steering);
  return car;
}
engine::GameObject* CarItem::GetModel() const { return LoadPrefab(*this, Model, "model"); }

void from_json(const nlohmann::json& json, CarItem& car) {
  // A default-constructed item supplies the fallbacks, so the default values live in the struct
  // alone. An absent optional key therefore resets the field to its default instead of keeping
  // what the target held before.
  const CarItem defaults;
  car.DisplayName = json.at("DisplayName").get<std::string>();
  car.Id = json.at("Id").get<std::string>();
  // The fallback covers an absent key only; a key that is present with an incompatible type
  // throws.
  car.Tier = json.value("Tier", defaults.Tier);
  car.Price = json.value("Price", defaults.Price);
  car.PremiumPrice = json.value("PremiumPrice", defaults.PremiumPrice);
  car.Owned = json.value("Owned", defaults.Owned);
  car.Selected = json.value("Selected", defaults.Selected);
  car.IncludedInGame = json.value("IncludedInGame", defaults.IncludedInGame);
  car.CarTemplate = json.value("CarTemplate", defaults.CarTemplate);
  car.Model = json.value("Model", defaults.Model);
  car.Color = json.contains("Color") ? ColorFrom(json.at("Color")) : defaults.Color;
  car.specialAbilityItem = json.value("specialAbilityItem", defaults.specialAbilityItem);
  // An exception here leaves the fields above already assigned, so a caller that catches it holds
  // a half-read item.
  car.Engine = engine::Assets::Load<EngineProperty>(json.at("Engine").get<std::string>());
  car.Steering = engine::Assets::Load<SteeringProperty>(json.at("Steering").get<std::string>());
  car.Tires = engine::Assets::Load<TiresProperty>(json.at("Tires").get<std::string>());
  car.MaxUpgradeLevel = json.value("MaxUpgradeLevel", defaults.MaxUpgradeLevel);
  // Levels are taken as they stand, without comparing them to MaxUpgradeLevel or the table sizes;
  // MultiplierAt deals with a level that has no entry.
  car.UpgradeLevelMaxPower = json.value("UpgradeLevelMaxPower", defaults.UpgradeLevelMaxPower);
  car.UpgradeLevelMaxVel = json.value("UpgradeLevelMaxVel", defaults.UpgradeLevelMaxVel);
  car.UpgradeLevelRotSpeed = json.value("UpgradeLevelRotSpeed", defaults.UpgradeLevelRotSpeed);
  car.UpgradeLevelMaxRotSpeed =
      json.value("UpgradeLevelMaxRotSpeed", defaults.UpgradeLevelMaxRotSpeed);
  // A table in the JSON replaces the default one whole. If it lists two entries, level 2 has none
  // and counts as multiplier 1.
  car.UpgradeLevelMaxPowerKs =
      json.value("UpgradeLevelMaxPowerKs", defaults.UpgradeLevelMaxPowerKs);
  car.UpgradeLevelMaxVelKs = json.value("UpgradeLevelMaxVelKs", defaults.UpgradeLevelMaxVelKs);
  car.UpgradeLevelRotationSpeedKs =
      json.value("UpgradeLevelRotationSpeedKs", defaults.UpgradeLevelRotationSpeedKs);
  car.UpgradeLevelMaxRotationSpeedKs =
      json.value("UpgradeLevelMaxRotationSpeedKs", defaults.UpgradeLevelMaxRotationSpeedKs);
  car.UpgradeLevelPrices = json.value("UpgradeLevelPrices", defaults.UpgradeLevelPrices);
  car.UpgradeLevelPremiumPrices =
      json.value("UpgradeLevelPremiumPrices", defaults.UpgradeLevelPremiumPrices);
  car.CarHighScore = json.value("CarHighScore", defaults.CarHighScore);
  car.TimePlayed = json.value("TimePlayed", defaults.TimePlayed);
  car.CopsDestroyed = json.value("CopsDestroyed", defaults.CopsDestroyed);
}
