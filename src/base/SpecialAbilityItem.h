#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

// The definition of one special ability, loaded once from "AbilityItems/<file>" and shared:
// `AmountHeld` is the player's run-time count, which the inventory keeps.
//
// In JSON the effect is a template name, the icon a sprite name, the sound a clip name.
struct SpecialAbilityItem {
  std::string EffectTemplate;
  std::string Icon;
  std::string Name;
  std::string DisplayName;
  std::string Description;
  int AmountHeld = 0;
  std::string SoundEffect;
  float Cooldown = 0.0f;
};

// Reads an ability definition; throws when "Name" is missing.
void from_json(const nlohmann::json& json, SpecialAbilityItem& item);
