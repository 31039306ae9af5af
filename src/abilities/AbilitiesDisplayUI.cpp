/*
 * Writes the held count of each ability into its text when the component is enabled; later changes
 * show only after it is enabled again.
 */
#include "abilities/AbilitiesDisplayUI.h"

#include <string>

#include "abilities/SpecialAbilityInventory.h"
#include "platform/core/FieldTable.h"

void AbilitiesDisplayUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("abilityTexts", &AbilitiesDisplayUI::abilityTexts);
}

void AbilitiesDisplayUI::OnEnable() {
  SpecialAbilityInventory::Instance();  // loads the definitions when it is created
  abilityItems = SpecialAbilityInventory::allSpecialAbilities;
  // Stops at the shorter list and skips unset texts.
  for (size_t i = 0; i < abilityTexts.size() && i < abilityItems.size(); ++i)
    if (engine::Text* text = abilityTexts[i].Get())
      text->text = std::to_string(abilityItems[i]->AmountHeld);
}
