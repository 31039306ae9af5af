#pragma once

#include <cstdint>
#include <string>

#include "data/JsonFields.h"

// The saved count of one special ability.
struct SpecialAbilityData {
  std::string Name;
  int32_t AmountHeld = 0;
  int32_t NumberOfUses = 0;  // always written as 0

  jsonfields::Json ToJson() const;
  static SpecialAbilityData FromJson(const jsonfields::Json& json);
  bool operator==(const SpecialAbilityData&) const = default;
};
