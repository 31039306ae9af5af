#include "services/BindingButton.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"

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
  InputBindings::OfferKey("F");
  Frames(1);
  EXPECT_EQ(label->text, "F / Space");

  binding->device = InputBindings::Device::Pad;
  binding->Listen();
  panel->SetActive(false);
  EXPECT_FALSE(InputBindings::capture()) << "a later key must not be swallowed";
  panel->SetActive(true);
  Frames(1);
  EXPECT_EQ(label->text, "A");
}
