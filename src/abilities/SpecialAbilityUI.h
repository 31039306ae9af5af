#pragma once

#include <vector>

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The ability bar of the round: a slot per ability with its icon, the count held, whether it is
// selected, and a cooldown fill that runs once it is spent. Tapping a slot (or its number key,
// or cycling with the previous/next actions) selects that ability for the fire gesture. Hidden at
// game over; shown with the first slot selected when a round starts, restarts or continues.
class SpecialAbilityUI : public engine::ComponentOf<SpecialAbilityUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<SpecialAbilityItem*> onAbilitySelected;
  static inline engine::Event<SpecialAbilityItem*> onAbilitySelectedWithButton;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Refreshes every slot and selects one.
  void updateUI(int selectedIndex);
  // A slot was tapped.
  void SelectAbility(SpecialAbilityItem* ability, engine::Image* btnImage);
  // The slot's ability as if tapped; nothing for a slot out of range.
  void SelectSlot(int index);
  int selectedIndex() const { return m_SelectedIndex; }

  // The life-cycle and the counts.
  void SpecialAbilityInventory_OnLoaded(const std::vector<SpecialAbilityItem*>& items);
  void GameController_OnGameOver();
  void GameController_OnRoundShown();
  void SpecialAbilityScript_OnSpecialPickedUp(SpecialAbilityItem* item);
  void SpecialAbility_OnConsumedAbility(SpecialAbilityItem* item);
  void SpecialAbilityInventory_OnUpdateAmount(SpecialAbilityItem* item);

  engine::Color deselectColor = engine::Color(255, 255, 225, 50);
  engine::Color selectColor = engine::Color(255, 255, 225, 100);
  std::vector<SpecialAbilityItem*> abilityItems;
  std::vector<engine::Ref<engine::Animator>> abilityItemSlotAnimators;
  std::vector<engine::Ref<engine::Button>> buttons;
  std::vector<engine::Ref<engine::Image>> icons;
  std::vector<engine::Ref<engine::Image>> backgroundImages;
  std::vector<engine::Ref<engine::Text>> countTexts;
  std::vector<engine::Ref<engine::Image>> coolDownImages;

 private:
  // The number of slots that show an item.
  int SlotCount() const;
  int SlotOf(const SpecialAbilityItem* item) const;
  void ShowCount(int slot);
  void SetUpButtons();
  void SetFillSpeeds();
  void ResetFills();
  void SetButtonsActive(bool active);
  void PaintBackgrounds(int selected);
  void ReadAbilityKeys();

  int m_SelectedIndex = 0;
};
