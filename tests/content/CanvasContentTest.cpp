#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "content/Scenes.h"
#include "content/TestMainScene.h"
#include "platform/device/Settings.h"

using namespace engine;

namespace {
class CanvasContentTest : public EngineTest {};
}  // namespace

// A player who muted the game last time finds the menu's sound button saying so.
TEST_F(CanvasContentTest, AMutedPlayersMenuSaysMutedFromTheStart) {
  Settings::SetFloat("MusicVolume", 0.0f);
  Settings::SetFloat("EffectsVolume", 0.0f);
  content::RegisterScenes();
  engine().LoadSceneImmediately(content::kTestMainScene);
  Frames(1);
  GameObject* mute = engine().Find("MuteButton");
  ASSERT_NE(mute, nullptr);
  EXPECT_TRUE(mute->FindChild("Muted")->activeSelf());
  EXPECT_FALSE(mute->FindChild("SoundOn")->activeSelf());
}
