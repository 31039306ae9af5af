/*
 * Checks which keys and pad buttons trigger which action, how a new binding pushes out old ones,
 * and how the next press is captured for a binding. The bindings are reached through static calls
 * and read back through Settings. A capture is begun for one action and one device, and it ends
 * once a fitting press is taken.
 */
#include "platform/device/InputBindings.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/device/Settings.h"

using engine::InputAction;
using engine::InputBindings;
using Keys = std::vector<std::string>;

namespace {
class InputBindingsTest : public EngineTest {
 protected:
  // A capture is shared state and would outlast the test, so it is cancelled before the engine is
  // taken down.
  void TearDown() override {
    InputBindings::CancelCapture();
    EngineTest::TearDown();
  }
};
}  // namespace

TEST_F(InputBindingsTest, DefaultsUntilThePlayerChoosesAndAKeyDoesOneThing) {
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerLeft), (Keys{"Left", "A"}));
  EXPECT_EQ(InputBindings::ActionOfKey("d"), InputAction::SteerRight) << "letters in any case";
  EXPECT_EQ(InputBindings::ActionOfPadButton("start"), InputAction::Pause);
  EXPECT_FALSE(InputBindings::ActionOfKey("J"));

  // The new key goes in front and the list keeps two: Left, A becomes J, Left, and A drops out.
  InputBindings::BindKey(InputAction::SteerLeft, "J");
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerLeft), (Keys{"J", "Left"}));
  // A key serves one action, so Left leaves steering with J alone and goes in front of Space for
  // firing.
  InputBindings::BindKey(InputAction::Fire, "Left");  // taken from steering
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerLeft), (Keys{"J"}));
  EXPECT_EQ(InputBindings::Keys(InputAction::Fire), (Keys{"Left", "Space"}));
  InputBindings::BindPadButton(InputAction::Pause, "a");  // taken from firing
  // An empty name means that no button is bound.
  EXPECT_EQ(InputBindings::PadButton(InputAction::Fire), "");
  EXPECT_EQ(InputBindings::ActionOfPadButton("a"), InputAction::Pause);

  engine::Settings::Reload();  // read back from the file
  EXPECT_EQ(InputBindings::Keys(InputAction::Fire), (Keys{"Left", "Space"}));
  EXPECT_EQ(InputBindings::PadButton(InputAction::Pause), "a");

  InputBindings::ResetToDefaults();
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerLeft), (Keys{"Left", "A"}));
  EXPECT_EQ(InputBindings::Keys(InputAction::Fire), (Keys{"Space"}));
  EXPECT_EQ(InputBindings::PadButton(InputAction::Fire), "a");
}

TEST_F(InputBindingsTest, OnlyAnAwaitedKeyOrButtonIsTaken) {
  EXPECT_FALSE(InputBindings::OfferKey("J")) << "nothing awaited";
  InputBindings::BeginCapture(InputAction::Pause, InputBindings::Device::Pad);
  EXPECT_FALSE(InputBindings::OfferKey("J")) << "a pad button is awaited";
  EXPECT_TRUE(InputBindings::OfferPadButton("back"));
  // Taking the button ended the capture, so no later press can change the binding.
  EXPECT_FALSE(InputBindings::capture());
  EXPECT_EQ(InputBindings::PadButton(InputAction::Pause), "back");

  InputBindings::BeginCapture(InputAction::SteerRight, InputBindings::Device::Keyboard);
  const int before = InputBindings::revision();
  EXPECT_TRUE(InputBindings::OfferKey("L"));
  // The revision rises with a new binding, so code that keeps a copy can tell that it is out of
  // date.
  EXPECT_GT(InputBindings::revision(), before);
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerRight), (Keys{"L", "Right"}));
  EXPECT_FALSE(InputBindings::OfferKey("K"));
}
