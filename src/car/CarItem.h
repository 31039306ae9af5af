#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "car/EngineProperty.h"
#include "car/SteeringProperty.h"
#include "car/TiresProperty.h"
#include "platform/gfx/Color.h"

namespace engine {
class GameObject;
}

// The definition of a car the player can own, loaded once from "CarProperties/Cars/<Id>" and
// shared by every holder. Besides the designers' values it carries the run-time state that the
// garage restores from the save record (owned, selected, upgrade levels, statistics).
//
// In JSON the property assets are asset paths ("CarProperties/Engines/KorvoMambaEngine"), the
// templates are prefab names ("Cars/KorvoMamba"), the colour is {"r","g","b","a"}.
struct CarItem {
  std::string DisplayName;
  std::string Id;
  int Tier = 0;
  int Price = 0;
  int PremiumPrice = 0;
  bool Owned = false;
  bool Selected = false;
  bool IncludedInGame = false;
  std::string CarTemplate;  // prefab of the drivable car
  std::string Model;        // prefab of the garage display model
  engine::Color Color = engine::Color::Clear();
  std::string specialAbilityItem;  // asset path of the ability that goes with the car
  const EngineProperty* Engine = nullptr;
  const SteeringProperty* Steering = nullptr;
  const TiresProperty* Tires = nullptr;
  int MaxUpgradeLevel = 3;
  int UpgradeLevelMaxPower = 0;
  int UpgradeLevelMaxVel = 0;
  int UpgradeLevelRotSpeed = 0;
  int UpgradeLevelMaxRotSpeed = 0;
  std::vector<float> UpgradeLevelMaxPowerKs{1.0f, 1.0f, 1.0f};
  std::vector<float> UpgradeLevelMaxVelKs{1.0f, 1.0f, 1.0f};
  std::vector<float> UpgradeLevelRotationSpeedKs{1.0f, 1.0f, 1.0f};
  std::vector<float> UpgradeLevelMaxRotationSpeedKs{1.0f, 1.0f, 1.0f};
  std::vector<int> UpgradeLevelPrices{0, 0, 0};
  std::vector<int> UpgradeLevelPremiumPrices{0, 0, 0};
  int CarHighScore = 0;
  float TimePlayed = 0.0f;
  int CopsDestroyed = 0;

  // The multipliers of the current upgrade levels. A level without an entry (-1 marks a
  // property that cannot be upgraded) counts as multiplier 1 and logs a warning.
  float MaxPowerK() const;
  float MaxVelK() const;
  float RotationSpeedK() const;
  float MaxRotationSpeedK() const;

  // Garage read-outs: raw asset values times the current multiplier, without scale constants.
  float GetMaxPower() const;
  float GetMaxVel() const;
  float GetRotationSpeed() const;
  float GetMaxRotationSpeed() const;

  // The drivable car's template in the current engine, loaded from its prefab on first use with
  // this definition's engine, steering and tires; null (logged) when the prefab cannot load.
  engine::GameObject* GetCarTemplate() const;
  engine::GameObject* GetModel() const;
};

// Reads a car definition; the property assets it names are loaded (and shared) on the way.
// Throws on missing "Id", "DisplayName" or property paths.
void from_json(const nlohmann::json& json, CarItem& car);
