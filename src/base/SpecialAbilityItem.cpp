/*
 * Fills an ability definition from JSON, taking the struct's own initial values where an optional
 * key is absent.
 */
#include "base/SpecialAbilityItem.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& json, SpecialAbilityItem& item) {
  const SpecialAbilityItem defaults;
  item.EffectTemplate = json.value("EffectTemplate", defaults.EffectTemplate);
  item.Icon = json.value("Icon", defaults.Icon);
  item.Name = json.at("Name").get<std::string>();
  // Must follow the Name line, whose result is the fallback: a file with only the name "Oil"
  // displays "Oil".
  item.DisplayName = json.value("DisplayName", item.Name);
  item.Description = json.value("Description", defaults.Description);
  item.AmountHeld = json.value("AmountHeld", defaults.AmountHeld);
  item.SoundEffect = json.value("SoundEffect", defaults.SoundEffect);
  item.Cooldown = json.value("Cooldown", defaults.Cooldown);
}
