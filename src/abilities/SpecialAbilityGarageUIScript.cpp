/*
 * Fills one ability card from a definition, writing only to those widgets that are assigned, so a
 * card may lack a title, icon or description.
 */
#include "abilities/SpecialAbilityGarageUIScript.h"

#include "platform/core/FieldTable.h"

void SpecialAbilityGarageUIScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_AbilityName", &SpecialAbilityGarageUIScript::m_AbilityName);
  fields.Add("m_AbilityIcon", &SpecialAbilityGarageUIScript::m_AbilityIcon);
  fields.Add("m_AbilityDescription", &SpecialAbilityGarageUIScript::m_AbilityDescription);
}

void SpecialAbilityGarageUIScript::SetAbility(const SpecialAbilityItem* specialAbilityItem) {
  // With null the card keeps whatever it showed before.
  if (!specialAbilityItem) return;
  if (m_AbilityName) m_AbilityName->text = specialAbilityItem->DisplayName;
  if (m_AbilityIcon) m_AbilityIcon->sprite = specialAbilityItem->Icon;
  if (m_AbilityDescription) m_AbilityDescription->text = specialAbilityItem->Description;
}
