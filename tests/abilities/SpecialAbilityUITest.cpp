/*
 * Builds the game's ability bar from its prefab and checks how it reacts to round events, button
 * clicks, key actions, spending and pickups. The fixture makes a canvas and a bar for each test
 * and runs one frame before the test body starts. Tests change the counts in the bar's own items
 * through Item(), cause one event or press, and then compare texts, colours, fills and the
 * selected index. Presses go through the input source and need a frame to arrive, while raised
 * events and clicks are checked as soon as the call returns.
 */
#include "abilities/SpecialAbilityUI.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "abilities/AbilitiesDisplayUI.h"
#include "abilities/SpecialAbility.h"
#include "abilities/SpecialAbilityGarageUIScript.h"
#include "abilities/SpecialAbilityInventory.h"
#include "abilities/SpecialAbilityScript.h"
#include "base/RoundEvents.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Prefabs.h"
#include "platform/device/InputBindings.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// Presses one action in the next frame, as the window hands a key over.
class ActionPress : public engine::InputSource {
 public:
  // Clears the action once it is handed over, so a press lasts for a single Fill() call. A
  // negative value means nothing is waiting, which leaves 0 free to be an action.
  void Fill(engine::InputState& state, float) override {
    if (pending >= 0) state.PressAction(pending);
    pending = -1;
  }
  int pending = -1;
};

// The game's ability bar under a canvas, over the game's ability definitions.
class SpecialAbilityUITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The tests write counts into the bar's items, so the loaded assets are dropped before the
    // prefab is loaded for the next test.
    engine::Assets::Clear();
    // The component types have to be registered before the prefab that uses them is instantiated.
    content::RegisterComponentTypes();
    content::SoundClips::Get();  // the slots name their sounds
    engine().SetInputSource(&keys);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    bar = engine::Instantiate(*engine::Prefabs::Load("UI/AbilityBar"), canvas)
              ->GetComponent<SpecialAbilityUI>();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use bar
    // without checking it.
    ASSERT_NE(bar, nullptr);
    Frames(1);
  }
  void TearDown() override {
    // The engine was given a pointer to keys, a member of this fixture, so it is detached before
    // the engine goes down.
    engine().SetInputSource(nullptr);
    EngineTest::TearDown();
  }
  SpecialAbilityItem* Item(int slot) const { return bar->abilityItems[static_cast<size_t>(slot)]; }
  // Looks at the background of every slot, not just the chosen one, so a slot that stays
  // highlighted after the selection has moved on fails too.
  void ExpectSelected(int slot) const {
    EXPECT_EQ(bar->selectedIndex(), slot);
    for (int i = 0; i < static_cast<int>(bar->backgroundImages.size()); ++i)
      EXPECT_EQ(bar->backgroundImages[static_cast<size_t>(i)]->color,
                i == slot ? bar->selectColor : bar->deselectColor)
          << "slot " << i;
  }
  // Runs the one frame that delivers the action, so the selection can be checked right after the
  // call.
  void Press(engine::InputAction action) {
    keys.pending = static_cast<int>(action);
    Frames(1);
  }

  engine::LogCapture log;
  ActionPress keys;
  SpecialAbilityUI* bar = nullptr;
};

TEST_F(SpecialAbilityUITest, ShowsEachAbilitysIconAndCount) {
  ASSERT_EQ(bar->abilityItems.size(), 8u);
  // Written straight into the item, which tells the bar nothing: the round start below has to
  // bring the text up to date.
  Item(2)->AmountHeld = 4;
  RoundEvents::startGame.Raise();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(bar->icons[static_cast<size_t>(i)]->sprite, Item(i)->Icon);
    EXPECT_EQ(bar->countTexts[static_cast<size_t>(i)]->text, std::to_string(Item(i)->AmountHeld));
  }
}

// Whatever the player chose in the last round, the round begins on the first slot, and the car's
// selection follows it.
TEST_F(SpecialAbilityUITest, EachRoundBeginsWithTheFirstSlotSelected) {
  EventProbe<SpecialAbilityItem*> selected(SpecialAbilityUI::onAbilitySelected);
  for (engine::Event<>* begin :
       {&RoundEvents::startGame, &RoundEvents::restartRound, &RoundEvents::OnContinueRound}) {
    // Moves away from slot 0 in each pass, so that the reset to the first slot is a real change
    // for all three events.
    ASSERT_TRUE(bar->buttons[5]->Click());
    ExpectSelected(5);
    RoundEvents::onGameOver.Raise();
    begin->Raise();
    ExpectSelected(0);
    // The click on slot 5 was recorded as well, so only the last call belongs to the round's
    // start.
    EXPECT_EQ(std::get<0>(selected.calls.back()), Item(0));
  }
}

TEST_F(SpecialAbilityUITest, ATapSelectsOnceAfterManyRounds) {
  // If each new round added another click listener, the single tap below would be reported several
  // times.
  for (int round = 0; round < 5; ++round) {
    RoundEvents::onGameOver.Raise();
    RoundEvents::restartRound.Raise();
  }
  // The probes come after the rounds, so selections made by the restarts are not counted.
  EventProbe<SpecialAbilityItem*> selected(SpecialAbilityUI::onAbilitySelected);
  EventProbe<SpecialAbilityItem*> tapped(SpecialAbilityUI::onAbilitySelectedWithButton);
  ASSERT_TRUE(bar->buttons[3]->Click());
  EXPECT_EQ(selected.count(), 1);
  ASSERT_EQ(tapped.count(), 1);
  EXPECT_EQ(std::get<0>(tapped.calls[0]), Item(3));
  ExpectSelected(3);
}

TEST_F(SpecialAbilityUITest, NumberKeysSelectASlotAndTheCycleKeysWrapAround) {
  // The actions count from one and the slots from zero: Ability3 is slot 2.
  Press(engine::InputAction::Ability3);
  ExpectSelected(2);
  Press(engine::InputAction::AbilityNext);
  ExpectSelected(3);
  // Starts from slot 0, so one step back has to wrap to slot 7 and the step forward after it to
  // slot 0 again.
  Press(engine::InputAction::Ability1);
  Press(engine::InputAction::AbilityPrevious);
  ExpectSelected(7);
  Press(engine::InputAction::AbilityNext);
  ExpectSelected(0);
}

TEST_F(SpecialAbilityUITest, SpendingRunsTheSlotsFillAndGameOverClearsEveryFillAndHidesTheBar) {
  RoundEvents::startGame.Raise();
  // Set after the round start and before the event: 3 held, one spent, so the text reads 2 without
  // a frame in between.
  Item(1)->AmountHeld = 3;
  SpecialAbility::onConsumedAbility.Raise(Item(1));
  EXPECT_EQ(bar->countTexts[1]->text, "2") << "the count after the inventory took one";
  // The fill moves with time and needs some frames to rise above zero. It also gives the game over
  // below something to clear.
  Frames(6);
  EXPECT_GT(bar->coolDownImages[1]->fillAmount(), 0.0f) << "the fill runs";
  EXPECT_EQ(bar->coolDownImages[0]->fillAmount(), 0.0f);

  RoundEvents::onGameOver.Raise();
  for (const auto& fill : bar->coolDownImages) EXPECT_EQ(fill->fillAmount(), 0.0f);
  for (const auto& button : bar->buttons) EXPECT_FALSE(button->gameObject().activeSelf());
  RoundEvents::restartRound.Raise();
  for (const auto& button : bar->buttons) EXPECT_TRUE(button->gameObject().activeSelf());
}

TEST_F(SpecialAbilityUITest, APickupShowsTheNewCountAndOneWithoutASlotIsReported) {
  Item(4)->AmountHeld = 9;
  SpecialAbilityScript::onSpecialPickedUp.Raise(Item(4));
  EXPECT_EQ(bar->countTexts[4]->text, "10") << "the count after the inventory added one";

  // This item is in none of the bar's slots, so its pickup can only end in the logged message.
  SpecialAbilityItem unknown;
  unknown.Name = "UnknownAbility";
  SpecialAbilityScript::onSpecialPickedUp.Raise(&unknown);
  EXPECT_TRUE(log.Contains("<SpecialAbilityUI>: Bugg - No ability match for pickup"));
}

// The count read-out and the garage card show what the definitions hold.
TEST_F(SpecialAbilityUITest, TheReadOutShowsEveryCountAndTheCardItsAbility) {
  engine::GameObject* readOut = engine::GameObject::Create("ReadOut");
  // Stays inactive until its texts and the count are in place, because activating it is what
  // writes the counts; no frame runs before the check.
  readOut->SetActive(false);
  auto* display = readOut->AddComponent<AbilitiesDisplayUI>();
  for (int i = 0; i < 8; ++i)
    display->abilityTexts.push_back(
        engine::GameObject::Create("Count", readOut)->AddComponent<engine::Text>());
  Item(6)->AmountHeld = 11;
  readOut->SetActive(true);
  EXPECT_EQ(display->abilityTexts[6]->text, "11");
  EXPECT_EQ(display->abilityTexts[0]->text, std::to_string(Item(0)->AmountHeld));

  engine::GameObject* card = engine::GameObject::Create("Card");
  auto* garage = card->AddComponent<SpecialAbilityGarageUIScript>();
  garage->m_AbilityName = engine::GameObject::Create("Name", card)->AddComponent<engine::Text>();
  garage->m_AbilityIcon = engine::GameObject::Create("Icon", card)->AddComponent<engine::Image>();
  garage->m_AbilityDescription =
      engine::GameObject::Create("Description", card)->AddComponent<engine::Text>();
  // The three widgets have to be assigned by now, since SetAbility writes into them.
  garage->SetAbility(Item(3));
  EXPECT_EQ(garage->m_AbilityName->text, Item(3)->DisplayName);
  EXPECT_EQ(garage->m_AbilityIcon->sprite, Item(3)->Icon);
  EXPECT_EQ(garage->m_AbilityDescription->text, Item(3)->Description);
}

}  // namespace
