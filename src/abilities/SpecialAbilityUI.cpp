/*
 * Drives the row of ability slots and announces which ability is chosen. Awake copies the
 * inventory's list, and an item's index in it picks the matching entry in each widget list. Taps,
 * keys and cycling meet in SelectSlot and SelectAbility, while refreshes choose through updateUI;
 * both routes raise onAbilitySelected, but only the first raises onAbilitySelectedWithButton. The
 * copy holds pointers to the shared definitions, so ShowCount reads the current AmountHeld
 * whenever it runs.
 */
#include "abilities/SpecialAbilityUI.h"

#include <string>

#include "abilities/SpecialAbility.h"
#include "abilities/SpecialAbilityInventory.h"
#include "abilities/SpecialAbilityScript.h"
#include "base/RoundEvents.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/InputBindings.h"
#include "platform/input/Input.h"

void SpecialAbilityUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("deselectColor", &SpecialAbilityUI::deselectColor);
  fields.Add("selectColor", &SpecialAbilityUI::selectColor);
  fields.Add("abilityItemSlotAnimators", &SpecialAbilityUI::abilityItemSlotAnimators);
  fields.Add("buttons", &SpecialAbilityUI::buttons);
  fields.Add("icons", &SpecialAbilityUI::icons);
  fields.Add("backgroundImages", &SpecialAbilityUI::backgroundImages);
  fields.Add("countTexts", &SpecialAbilityUI::countTexts);
  fields.Add("coolDownImages", &SpecialAbilityUI::coolDownImages);
}

namespace {
// The widget lists are filled separately and may be short or have gaps; an index out of range or
// an empty entry gives null, which callers skip.
template <typename T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].Get()
                                                        : nullptr;
}
}  // namespace

void SpecialAbilityUI::Awake() {
  SpecialAbilityInventory::Instance();  // loads the definitions when it is created
  abilityItems = SpecialAbilityInventory::allSpecialAbilities;
}

void SpecialAbilityUI::OnEnable() {
  Listen(SpecialAbilityInventory::OnLoaded, &SpecialAbilityUI::SpecialAbilityInventory_OnLoaded);
  Listen(RoundEvents::onGameOver, &SpecialAbilityUI::GameController_OnGameOver);
  Listen(RoundEvents::startGame, &SpecialAbilityUI::GameController_OnRoundShown);
  Listen(RoundEvents::restartRound, &SpecialAbilityUI::GameController_OnRoundShown);
  Listen(RoundEvents::OnContinueRound, &SpecialAbilityUI::GameController_OnRoundShown);
  Listen(SpecialAbilityScript::onSpecialPickedUp,
         &SpecialAbilityUI::SpecialAbilityScript_OnSpecialPickedUp);
  Listen(SpecialAbility::onConsumedAbility, &SpecialAbilityUI::SpecialAbility_OnConsumedAbility);
  Listen(SpecialAbilityInventory::OnUpdateAmount,
         &SpecialAbilityUI::SpecialAbilityInventory_OnUpdateAmount);
  updateUI(0);
  SetUpButtons();
  SetFillSpeeds();
}

// Puts the selection back to the first slot and announces it, even though the bar is going away.
void SpecialAbilityUI::OnDisable() { updateUI(0); }

// The shorter list decides: 8 items and 6 buttons give 6 slots, so an index below this is valid in
// both lists.
int SpecialAbilityUI::SlotCount() const {
  return static_cast<int>(std::min(abilityItems.size(), buttons.size()));
}

int SpecialAbilityUI::SlotOf(const SpecialAbilityItem* item) const {
  for (size_t i = 0; i < abilityItems.size(); ++i)
    if (abilityItems[i] == item) return static_cast<int>(i);
  return -1;
}

// At checks only the text list, so a slot that has a text must also be a valid index into
// abilityItems.
void SpecialAbilityUI::ShowCount(int slot) {
  if (engine::Text* count = At(countTexts, slot))
    count->text = std::to_string(abilityItems[static_cast<size_t>(slot)]->AmountHeld);
}

void SpecialAbilityUI::PaintBackgrounds(int selected) {
  for (int i = 0; i < static_cast<int>(backgroundImages.size()); ++i)
    if (engine::Image* background = At(backgroundImages, i))
      background->color = i == selected ? selectColor : deselectColor;
}

void SpecialAbilityUI::updateUI(int selectedIndex) {
  const int slots = SlotCount();
  for (int i = 0; i < slots; ++i) {
    if (engine::Image* icon = At(icons, i))
      icon->sprite = abilityItems[static_cast<size_t>(i)]->Icon;
    ShowCount(i);
  }
  // An index out of range, as 0 is when there are no slots, leaves the selection alone and raises
  // nothing; the icons and counts have been refreshed by then.
  if (selectedIndex < 0 || selectedIndex >= slots) return;
  m_SelectedIndex = selectedIndex;
  PaintBackgrounds(selectedIndex);
  onAbilitySelected.Raise(abilityItems[static_cast<size_t>(selectedIndex)]);
}

void SpecialAbilityUI::SelectAbility(SpecialAbilityItem* ability, engine::Image* btnImage) {
  // No slot has index -1, so every background goes to the deselected colour before the chosen one
  // is lit.
  PaintBackgrounds(-1);
  if (btnImage) btnImage->color = selectColor;
  const int slot = SlotOf(ability);
  // An ability outside the list keeps the old index for cycling, though it is still announced.
  if (slot >= 0) m_SelectedIndex = slot;
  onAbilitySelected.Raise(ability);
  onAbilitySelectedWithButton.Raise(ability);
}

void SpecialAbilityUI::SelectSlot(int index) {
  if (index < 0 || index >= SlotCount()) return;
  SelectAbility(abilityItems[static_cast<size_t>(index)], At(backgroundImages, index));
}

// Each slot's button selects its slot, bound once however often the bar is shown.
void SpecialAbilityUI::SetUpButtons() {
  // The handler holds a reference that it checks on each click, since the button may outlive the
  // bar.
  const engine::Ref<SpecialAbilityUI> bar(this);
  // Buttons beyond SlotCount are visited too; SelectSlot ignores their clicks until a longer list
  // is loaded.
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    engine::Button* button = At(buttons, i);
    if (!button || button->onClick.count() > 0) continue;
    button->onClick.Add([bar, i] {
      if (SpecialAbilityUI* live = bar.Get()) live->SelectSlot(i);
    });
  }
}

void SpecialAbilityUI::SetFillSpeeds() {
  for (int i = 0; i < SlotCount(); ++i) {
    // The animation rate is the inverse of the cooldown: 4 seconds gives 0.25, which stretches a
    // one-second clip over the whole wait. Zero or less falls back to 1, which avoids the
    // division.
    const float cooldown = abilityItems[static_cast<size_t>(i)]->Cooldown;
    if (engine::Animator* animator = At(abilityItemSlotAnimators, i))
      animator->SetFloat(std::string(engine::Animator::kSpeedParameter),
                         cooldown > 0 ? 1.0f / cooldown : 1.0f);
  }
}

void SpecialAbilityUI::ResetFills() {
  for (const auto& image : coolDownImages)
    if (image) image->SetFillAmount(0);
}

void SpecialAbilityUI::SetButtonsActive(bool active) {
  for (const auto& button : buttons)
    if (button) button->gameObject().SetActive(active);
}

void SpecialAbilityUI::Update() { ReadAbilityKeys(); }

// The keys and pad buttons bound to the bar, as the window hands them over.
void SpecialAbilityUI::ReadAbilityKeys() {
  using engine::InputAction;
  const int slots = SlotCount();
  // Also keeps the remainders below from dividing by zero.
  if (slots == 0) return;
  auto pressed = [](InputAction action) {
    return engine::Input::ActionPressed(static_cast<int>(action));
  };
  // Relies on eight consecutive action values starting at Ability1; a key past the last slot does
  // nothing.
  for (int i = 0; i < 8; ++i)
    if (pressed(static_cast<InputAction>(static_cast<int>(InputAction::Ability1) + i)))
      SelectSlot(i);
  // Adding slots first keeps the value from going negative: with 5 slots, previous from 0 gives (0
  // + 5 - 1) % 5 = 4, and next from 4 gives 0.
  if (pressed(InputAction::AbilityPrevious)) SelectSlot((m_SelectedIndex + slots - 1) % slots);
  if (pressed(InputAction::AbilityNext)) SelectSlot((m_SelectedIndex + 1) % slots);
}

void SpecialAbilityUI::SpecialAbilityInventory_OnLoaded(
    const std::vector<SpecialAbilityItem*>& items) {
  abilityItems = items;
  updateUI(0);
}

void SpecialAbilityUI::GameController_OnGameOver() {
  ResetFills();
  SetButtonsActive(false);
}

void SpecialAbilityUI::GameController_OnRoundShown() {
  SetButtonsActive(true);
  updateUI(0);
  SetFillSpeeds();
  ResetFills();
}

void SpecialAbilityUI::SpecialAbilityScript_OnSpecialPickedUp(SpecialAbilityItem* item) {
  const int slot = SlotOf(item);
  if (slot < 0 || slot >= static_cast<int>(countTexts.size())) {
    engine::Log::Warning("<SpecialAbilityUI>: Bugg - No ability match for pickup");
    return;
  }
  // This merely reads AmountHeld, so the new count appears only if the inventory has already
  // handled the same event.
  ShowCount(slot);
}

void SpecialAbilityUI::SpecialAbility_OnConsumedAbility(SpecialAbilityItem* item) {
  const int slot = SlotOf(item);
  if (slot < 0) return;
  // The fill runs at the rate SetFillSpeeds gave this animator.
  if (engine::Animator* animator = At(abilityItemSlotAnimators, slot))
    animator->SetTrigger("Start");
  ShowCount(slot);
}

void SpecialAbilityUI::SpecialAbilityInventory_OnUpdateAmount(SpecialAbilityItem* item) {
  const int slot = SlotOf(item);
  if (slot >= 0) ShowCount(slot);
}
