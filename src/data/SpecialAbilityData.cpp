/*
 * Turns one ability record into a JSON object and back; both directions must use the same three
 * keys, or a saved value is not found again.
 */
#include "data/SpecialAbilityData.h"

#include <nlohmann/json.hpp>

jsonfields::Json SpecialAbilityData::ToJson() const {
  return {{"Name", Name}, {"AmountHeld", AmountHeld}, {"NumberOfUses", NumberOfUses}};
}

SpecialAbilityData SpecialAbilityData::FromJson(const jsonfields::Json& json) {
  SpecialAbilityData s;
  jsonfields::Read(json, "Name", s.Name);
  jsonfields::Read(json, "AmountHeld", s.AmountHeld);
  jsonfields::Read(json, "NumberOfUses", s.NumberOfUses);
  return s;
}
