/*
 * Keeps the ability definitions, the counts held and the current selection in static members, so
 * callers can read them without an instance. Waking loads the definitions, lays the saved counts
 * over them, selects the default and then announces the list. From then on pickups, use and
 * rewards change AmountHeld in the shared definitions directly. Only the reward paths raise
 * OnUpdateAmount; a listener interested in pickups or use has to follow those events themselves.
 */
#include "abilities/SpecialAbilityInventory.h"

#include "abilities/SpecialAbility.h"
#include "abilities/SpecialAbilityScript.h"
#include "data/DataManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "services/GenericMessageUI.h"

namespace {
constexpr const char* kDefaultSelection = "BoostAbility";

// The static members outlive any component, so they are put back here; passing null for the
// selection raises no event.
const engine::ProcessState::Reset kReset([] {
  SpecialAbilityInventory::allSpecialAbilities.clear();
  SpecialAbilityInventory::SpecialAbilitiesItemsFolder = "AbilityItems/";
  SpecialAbilityInventory::SetSelectedSpecialAbility(nullptr);
});
}  // namespace

void SpecialAbilityInventory::DescribeFields(engine::FieldTable&) {}

// Gives null when no instance is live and no engine is running. The result is cached in _instance,
// which spares later calls the scene search.
SpecialAbilityInventory* SpecialAbilityInventory::Instance() {
  if (SpecialAbilityInventory* live = _instance.Get()) return live;
  if (!engine::Engine::HasCurrent()) return nullptr;
  SpecialAbilityInventory* found =
      engine::Engine::Current().FindObjectOfType<SpecialAbilityInventory>(true);
  if (!found)
    found = engine::GameObject::Create(kObjectName)->AddComponent<SpecialAbilityInventory>();
  _instance = found;
  return found;
}

void SpecialAbilityInventory::SetSelectedSpecialAbility(SpecialAbilityItem* item) {
  // Stored before the event, so a listener that reads SelectedSpecialAbility() already sees the
  // new item.
  m_SelectedSpecialAbility = item;
  if (item) OnChangeSpecialAbility.Raise(item);
}

SpecialAbilityItem* SpecialAbilityInventory::FindByName(const std::string& name) {
  for (SpecialAbilityItem* item : allSpecialAbilities)
    if (item->Name == name) return item;
  return nullptr;
}

void SpecialAbilityInventory::Awake() {
  if (!_instance) _instance = this;
  LoadInventory();
}

void SpecialAbilityInventory::LoadInventory() {
  allSpecialAbilities = engine::Assets::LoadAll<SpecialAbilityItem>(SpecialAbilitiesItemsFolder);
  // Registered ahead of the save check, so the data manager has the list even when loading stops
  // early below.
  DataManager::RegisterAbilityItems(&allSpecialAbilities);
  DataManager* data = DataManager::HasInstance() ? DataManager::Instance() : nullptr;
  if (!data || !data->gameData) {
    engine::Log::Error("<SpecialAbilityInventory>: - LoadInventory: GameData cannot be null");
    return;
  }
  // Records without a matching definition are skipped, and definitions without a record keep the
  // amount they had. This runs before the two events below, so their listeners see the saved
  // counts.
  for (const SpecialAbilityData& record : data->gameData->specialAbilityData)
    if (SpecialAbilityItem* item = FindByName(record.Name)) item->AmountHeld = record.AmountHeld;
  SetSelectedSpecialAbility(FindByName(kDefaultSelection));
  OnLoaded.Raise(allSpecialAbilities);
}

void SpecialAbilityInventory::OnEnable() {
  Listen(SpecialAbilityScript::onSpecialPickedUp,
         &SpecialAbilityInventory::SpecialAbilityScript_OnSpecialPickedUp);
  Listen(SpecialAbility::onConsumedAbility,
         &SpecialAbilityInventory::SpecialAbility_OnConsumedAbility);
}

void SpecialAbilityInventory::Start() {
  // Still null when there was no save data or the default was not in the list. The item is then
  // loaded by its path, and a failed load leaves the selection empty.
  if (m_SelectedSpecialAbility) return;
  try {
    SetSelectedSpecialAbility(
        engine::Assets::Load<SpecialAbilityItem>(SpecialAbilitiesItemsFolder + kDefaultSelection));
  } catch (const engine::AssetError& e) {
    engine::Log::Error(std::string("<SpecialAbilityInventory>: ") + e.what());
  }
}

// The save keeps the records as they are once the list is gone.
void SpecialAbilityInventory::OnDestroy() {
  // Only the current instance withdraws the list; another one being destroyed leaves it
  // registered.
  if (_instance.Get() == this) DataManager::RegisterAbilityItems(nullptr);
}

void SpecialAbilityInventory::SpecialAbilityScript_OnSpecialPickedUp(SpecialAbilityItem* item) {
  if (!item) return;
  item->AmountHeld += 1;
  if (GenericMessageUI* messages = GenericMessageUI::instance()) messages->ShowIcon(item->Icon);
}

void SpecialAbilityInventory::SpecialAbility_OnConsumedAbility(SpecialAbilityItem* item) {
  if (item) item->AmountHeld -= 1;
}

void SpecialAbilityInventory::AddAbilities(const std::pair<SpecialAbilityItem*, int>& reward) {
  if (!reward.first) return;
  reward.first->AmountHeld += reward.second;
  OnUpdateAmount.Raise(reward.first);
}

void SpecialAbilityInventory::Reward_OnGiveSpecialAbilitiesReward(
    std::pair<SpecialAbilityItem*, int> reward) {
  SpecialAbilityItem* item = reward.first;
  bool listed = false;
  // Compares pointers, not names: an item outside the loaded list is refused, whereas AddAbilities
  // accepts any that is not null.
  for (const SpecialAbilityItem* known : allSpecialAbilities) listed |= known == item;
  if (!item || !listed) return;
  const int before = item->AmountHeld;
  item->AmountHeld += reward.second;
  engine::Log::Info("<SpecialAbilityInventory>: Adding rewards[" + item->Name + ", " +
                    std::to_string(reward.second) + "](before: " + std::to_string(before) +
                    ", after: " + std::to_string(item->AmountHeld) + ")");
  OnUpdateAmount.Raise(item);
}
