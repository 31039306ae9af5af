#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "EngineFixture.h"
#include "content/ContentHelpers.h"
#include "content/Scenes.h"
#include "content/TestMainScene.h"
#include "platform/core/Assets.h"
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

// A prefab that lost what a code wiring names fails with both names, not with a crash.
TEST_F(CanvasContentTest, AWiringToAMissingWidgetNamesItAndTheTree) {
  GameObject* menu = GameObject::Create("Menu");
  GameObject::Create("Title", menu);
  const std::pair<const char*, const char*> cases[] = {
      {"PlayButton", "\"Menu\" has no object \"PlayButton\""},
      {"Title", "\"Menu\": object \"Title\" lacks the component"},
  };
  for (const auto& [path, expected] : cases) {
    try {
      content::ClickOf(*menu, path);
      ADD_FAILURE() << path;
    } catch (const AssetError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}
