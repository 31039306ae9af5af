/*
 * Checks how the ability inventory takes in saved counts, changes them and hands them back to the
 * save. The load happens while the component is being added, so a test sets up its game data and
 * its probe on the load event before it creates the inventory. The definitions sit in a static
 * list, and the tests read and change the very objects the inventory works on.
 */
#include "abilities/SpecialAbilityInventory.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "abilities/SpecialAbility.h"
#include "abilities/SpecialAbilityScript.h"
#include "data/DataManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "services/GenericMessageUI.h"

namespace {

// The inventory over the game's ability definitions, read afresh for each test.
class SpecialAbilityInventoryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Counts are written onto the loaded definitions, so cached ones would bring an earlier test's
    // numbers into this one.
    engine::Assets::Clear();
  }
  void TearDown() override {
    // The registration is static and would outlast this test's engine, so it is withdrawn first.
    DataManager::RegisterAbilityItems(nullptr);
    EngineTest::TearDown();
  }
  // A data manager whose game data holds these records.
  static void GameDataWith(std::vector<SpecialAbilityData> records) {
    auto* data = engine::GameObject::Create("DataManager")->AddComponent<DataManager>();
    data->gameData = GameData{};
    data->gameData->specialAbilityData = std::move(records);
  }
  static SpecialAbilityInventory* CreateInventory() {
    return engine::GameObject::Create("Inventory")->AddComponent<SpecialAbilityInventory>();
  }
  // Gives null for a name without a definition; the tests that use the result directly rely on the
  // name being there.
  static SpecialAbilityItem* Named(const std::string& name) {
    for (SpecialAbilityItem* item : SpecialAbilityInventory::allSpecialAbilities)
      if (item->Name == name) return item;
    return nullptr;
  }

  engine::LogCapture log;
};

TEST_F(SpecialAbilityInventoryTest, WithoutGameDataItReportsItAndSelectsTheBoostOnlyAtStart) {
  EventProbe<const std::vector<SpecialAbilityItem*>&> loaded(SpecialAbilityInventory::OnLoaded);
  CreateInventory();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "<SpecialAbilityInventory>: - LoadInventory: GameData cannot be null"));
  EXPECT_EQ(loaded.count(), 0);
  ASSERT_EQ(SpecialAbilityInventory::allSpecialAbilities.size(), 8u);
  for (const SpecialAbilityItem* item : SpecialAbilityInventory::allSpecialAbilities)
    EXPECT_EQ(item->AmountHeld, 0) << item->Name << " keeps the definition's count";
  EXPECT_EQ(SpecialAbilityInventory::SelectedSpecialAbility(), nullptr);
  // The choice falls in the first frame, not while the component is being added, hence the null
  // just before.
  Frames(1);
  ASSERT_NE(SpecialAbilityInventory::SelectedSpecialAbility(), nullptr);
  EXPECT_EQ(SpecialAbilityInventory::SelectedSpecialAbility()->Name, "BoostAbility");
}

// Saved counts fill the definitions; a record of an ability that is gone changes nothing, and the
// save writes one record per definition back.
TEST_F(SpecialAbilityInventoryTest, SavedCountsFillTheDefinitionsAndGoBackIntoTheSave) {
  GameDataWith({{"ShieldAbility", 7, 0}, {"RetiredAbility", 3, 0}, {"BoostAbility", 2, 0}});
  EventProbe<const std::vector<SpecialAbilityItem*>&> loaded(SpecialAbilityInventory::OnLoaded);
  CreateInventory();
  EXPECT_EQ(loaded.count(), 1);
  EXPECT_EQ(Named("ShieldAbility")->AmountHeld, 7);
  EXPECT_EQ(Named("BoostAbility")->AmountHeld, 2);
  // The saved records hold no oil, so its count is 0.
  EXPECT_EQ(Named("OilAbility")->AmountHeld, 0);
  // With game data the choice already stands before a frame has run, unlike in the test without
  // it.
  EXPECT_EQ(SpecialAbilityInventory::SelectedSpecialAbility(), Named("BoostAbility"));

  // Written straight to the definition: the save has to collect the counts held now, not the
  // records it was loaded from.
  Named("OilAbility")->AmountHeld = 4;
  DataManager::SaveState();
  const auto& saved = DataManager::Instance()->gameData->specialAbilityData;
  ASSERT_EQ(saved.size(), 8u);
  for (const SpecialAbilityData& record : saved) {
    EXPECT_NE(record.Name, "RetiredAbility");
    EXPECT_EQ(record.AmountHeld, Named(record.Name)->AmountHeld) << record.Name;
  }
}

TEST_F(SpecialAbilityInventoryTest, PickupsAddOneAndShowTheIconSpendingTakesOne) {
  GameDataWith({{"OilAbility", 5, 0}});
  auto* messages = engine::GameObject::Create("Messages")->AddComponent<GenericMessageUI>();
  // The message panel needs an image here, since the pickup shows the ability's icon by setting
  // its sprite.
  messages->theIcon =
      engine::GameObject::Create("Icon", &messages->gameObject())->AddComponent<engine::Image>();
  CreateInventory();
  SpecialAbilityItem* oil = Named("OilAbility");
  SpecialAbilityScript::onSpecialPickedUp.Raise(oil);
  SpecialAbilityScript::onSpecialPickedUp.Raise(oil);
  // Five from the save and one for each of the two pickups; spending one below leaves six.
  EXPECT_EQ(oil->AmountHeld, 7);
  EXPECT_EQ(messages->theIcon->sprite, oil->Icon);
  SpecialAbility::onConsumedAbility.Raise(oil);
  EXPECT_EQ(oil->AmountHeld, 6);
}

TEST_F(SpecialAbilityInventoryTest, ARewardAddsItsAmountLogsBeforeAndAfterAndAnnouncesIt) {
  GameDataWith({{"ShieldAbility", 5, 0}});
  SpecialAbilityInventory* inventory = CreateInventory();
  EventProbe<SpecialAbilityItem*> updated(SpecialAbilityInventory::OnUpdateAmount);
  SpecialAbilityItem* shield = Named("ShieldAbility");
  inventory->Reward_OnGiveSpecialAbilitiesReward({shield, 3});
  EXPECT_EQ(shield->AmountHeld, 8);
  EXPECT_TRUE(log.Contains(
      "<SpecialAbilityInventory>: Adding rewards[ShieldAbility, 3](before: 5, after: 8)"));
  ASSERT_EQ(updated.count(), 1);
  // The event hands over the inventory's own definition, not a copy.
  EXPECT_EQ(std::get<0>(updated.calls[0]), shield);

  // It shares the name but is a different object. Its count staying at 0 and the missing second
  // announcement show that a reward is matched by the object, not by its name.
  SpecialAbilityItem stranger;  // not one of the inventory's definitions
  stranger.Name = "ShieldAbility";
  inventory->Reward_OnGiveSpecialAbilitiesReward({&stranger, 3});
  EXPECT_EQ(stranger.AmountHeld, 0);
  EXPECT_EQ(updated.count(), 1);
}

}  // namespace
