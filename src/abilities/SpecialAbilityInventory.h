#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Every ability definition and how many of each the player holds. The counts are the shared
// definitions' AmountHeld, filled from the save data when the inventory is created and changed
// by pickups (+1), spent abilities (-1) and rewards; the data manager's save copies them back.
// All of its state is class-wide: one inventory per game.
class SpecialAbilityInventory : public engine::ComponentOf<SpecialAbilityInventory> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr const char* kObjectName = "SpecialAbilityInventory";

  static inline engine::Event<SpecialAbilityItem*> OnChangeSpecialAbility;
  static inline engine::Event<SpecialAbilityItem*> OnUpdateAmount;
  static inline engine::Event<const std::vector<SpecialAbilityItem*>&> OnLoaded;

  static inline std::string SpecialAbilitiesItemsFolder = "AbilityItems/";
  static inline std::vector<SpecialAbilityItem*> allSpecialAbilities;

  // The existing inventory, else the first in the scene, else a new object carrying one.
  static SpecialAbilityInventory* Instance();

  static SpecialAbilityItem* SelectedSpecialAbility() { return m_SelectedSpecialAbility; }
  static void SetSelectedSpecialAbility(SpecialAbilityItem* item);
  // Adds `count` of an ability (lootboxes) and announces the new amount.
  static void AddAbilities(const std::pair<SpecialAbilityItem*, int>& reward);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  void SpecialAbilityScript_OnSpecialPickedUp(SpecialAbilityItem* item);
  void SpecialAbility_OnConsumedAbility(SpecialAbilityItem* item);
  // A special-abilities reward: the same definition gains the amount.
  void Reward_OnGiveSpecialAbilitiesReward(std::pair<SpecialAbilityItem*, int> reward);

 private:
  void LoadInventory();
  static SpecialAbilityItem* FindByName(const std::string& name);

  static inline SpecialAbilityItem* m_SelectedSpecialAbility = nullptr;
  static inline engine::Ref<SpecialAbilityInventory> _instance;
};
