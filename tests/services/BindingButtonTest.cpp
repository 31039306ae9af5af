/*
 * Checks that the caption of a key-binding row follows the binding, the device and the wait for a
 * key. The first two tests run in an engine from the fixture: Listen starts a wait, OfferKey plays
 * the player's key press, and a frame lets the label catch up. One builds a single row by hand,
 * the other loads the real controls prefab. The last test calls a static function and needs no
 * engine.
 */
#include "services/BindingButton.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "EngineFixture.h"
#include "content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefabs.h"

using engine::InputAction;
using engine::InputBindings;

namespace {
class BindingButtonTest : public EngineTest {};
}  // namespace

// The label follows the binding and the wait; a panel closed while waiting stops the wait.
TEST_F(BindingButtonTest, ShowsTheBindingAndStopsWaitingWhenClosed) {
  engine::GameObject* panel = engine::GameObject::Create("Controls");
  engine::GameObject* row = engine::GameObject::Create("KeyFire", panel);
  auto* label = row->AddComponent<engine::Text>();
  auto* binding = row->AddComponent<BindingButton>();
  binding->action = InputAction::Fire;
  binding->label = label;
  Frames(1);
  EXPECT_EQ(label->text, "Space");
  binding->Listen();
  Frames(1);
  EXPECT_EQ(label->text, "Press a key\u2026");
  // The offered key ends the wait and becomes the first binding, while the default stays as the
  // second, hence "F / Space".
  InputBindings::OfferKey("F");
  Frames(1);
  EXPECT_EQ(label->text, "F / Space");

  binding->device = InputBindings::Device::Pad;
  binding->Listen();
  // No key is offered here, so closing the panel is all that can end the capture.
  panel->SetActive(false);
  EXPECT_FALSE(InputBindings::capture()) << "a later key must not be swallowed";
  panel->SetActive(true);
  Frames(1);
  EXPECT_EQ(label->text, "A");
}

// The controls panel has a row for every action on the keyboard and for every action a pad
// button can do (the ability keys included), and an ability row rebinds as the others do.
TEST_F(BindingButtonTest, TheControlsPanelListsEveryActionAndItsAbilityRowsRebind) {
  content::RegisterComponentTypes();
  engine::GameObject* panel = engine::Instantiate(*engine::Prefabs::Load("UI/Controls"));
  panel->SetActive(true);
  Frames(1);
  // Keyed by action and device, so one action may have a keyboard row and a pad row, but a second
  // row for the same pair makes emplace report false.
  std::map<std::pair<InputAction, InputBindings::Device>, BindingButton*> rows;
  for (BindingButton* row : panel->GetComponentsInChildren<BindingButton>(true))
    EXPECT_TRUE(rows.emplace(std::pair(row->action, row->device), row).second)
        << InputBindings::ActionName(row->action) << " listed twice";
  // Count serves as the end mark, so the loop relies on the actions being numbered from 0 without
  // gaps.
  for (int a = 0; a < static_cast<int>(InputAction::Count); ++a) {
    const auto action = static_cast<InputAction>(a);
    SCOPED_TRACE(InputBindings::ActionName(action));
    EXPECT_TRUE(rows.count({action, InputBindings::Device::Keyboard}));
    // An action with no pad button must have no pad row, so the expected count is 0 there and 1
    // otherwise.
    EXPECT_EQ(rows.count({action, InputBindings::Device::Pad}),
              InputBindings::PadButton(action).empty() ? 0u : 1u);
  }

  // A missing row makes at() throw, which fails the test here.
  BindingButton* third = rows.at({InputAction::Ability3, InputBindings::Device::Keyboard});
  EXPECT_EQ(third->Caption(), "3");
  third->Listen();
  InputBindings::OfferKey("F3");
  Frames(1);
  EXPECT_EQ(third->label->text, "F3 / 3");
  EXPECT_EQ(rows.at({InputAction::AbilityNext, InputBindings::Device::Pad})->Caption(), "RB");
}

TEST(PadButtonCaption, ShowsThePadsShortNamesAndCapitalsOtherwise) {
  // The first four have a short form; the rest are just put in capitals.
  const std::pair<const char*, const char*> cases[] = {
      {"leftshoulder", "LB"},
      {"rightshoulder", "RB"},
      {"leftstick", "LS"},
      {"dpup", "D-PAD UP"},
      {"a", "A"},
      {"start", "START"},
      {"touchpad", "TOUCHPAD"},
  };
  for (const auto& [button, caption] : cases)
    EXPECT_EQ(BindingButton::PadButtonCaption(button), caption) << button;
}
