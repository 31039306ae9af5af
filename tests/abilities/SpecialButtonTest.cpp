#include "abilities/SpecialButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"

namespace {

engine::AudioClipPtr Clip(const char* name) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = 1000;
  clip->samples.assign(100, 0.5f);
  return clip;
}

class SpecialButtonTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* slot = engine::GameObject::Create("Slot");
    source = slot->AddComponent<engine::AudioSource>();
    auto* sounds = slot->AddComponent<ButtonSounds>();
    sounds->pressedSound = Clip("press");
    sounds->rolloverSound = Clip("rollover");
    button = slot->AddComponent<engine::Button>();
    slot->AddComponent<SpecialButton>();
  }
  // The clip the button plays now, or "" when it plays nothing.
  std::string Played() {
    std::string name = source->mainPlaying() ? source->clip->name : "";
    source->Stop();
    return name;
  }

  engine::AudioSource* source = nullptr;
  engine::Button* button = nullptr;
};

}  // namespace

TEST_F(SpecialButtonTest, ClicksWhenPressedAndTicksWhenComingOverUnlessJustLifted) {
  button->onPointerEnter.Invoke();
  EXPECT_EQ(Played(), "rollover");
  button->onClick.Invoke();
  EXPECT_EQ(Played(), "press");
  // A finger lifted from the slot and put down on it again: no tick.
  button->onPointerUp.Invoke();
  button->onPointerEnter.Invoke();
  EXPECT_EQ(Played(), "");
  // Leaving after the lift forgets it: the next visit ticks again.
  button->onPointerUp.Invoke();
  button->onPointerExit.Invoke();
  button->onPointerEnter.Invoke();
  EXPECT_EQ(Played(), "rollover");
}

TEST_F(SpecialButtonTest, AButtonWithoutAnAudioSourceStaysSilent) {
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  auto* silent = bare->AddComponent<engine::Button>();
  bare->AddComponent<SpecialButton>();
  silent->onPointerEnter.Invoke();
  silent->onClick.Invoke();
  EXPECT_EQ(Played(), "");
}
