#pragma once

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The garage's card of one ability: its title, icon and description.
class SpecialAbilityGarageUIScript : public engine::ComponentOf<SpecialAbilityGarageUIScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void SetAbility(const SpecialAbilityItem* specialAbilityItem);

  engine::Ref<engine::Text> m_AbilityName;
  engine::Ref<engine::Image> m_AbilityIcon;
  engine::Ref<engine::Text> m_AbilityDescription;
};
