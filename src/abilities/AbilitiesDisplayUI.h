#pragma once

#include <vector>

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// A read-out of how many of each ability the player holds: text i shows item i's count.
class AbilitiesDisplayUI : public engine::ComponentOf<AbilitiesDisplayUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;

  std::vector<engine::Ref<engine::Text>> abilityTexts;
  std::vector<SpecialAbilityItem*> abilityItems;
};
