/*
 * Loads the ability definitions and follows the names in each to the things they stand for: the
 * icon, the sound clip and, for the three that drop something, the hazard prefab with its tag and
 * layer. The assets are shared by the whole program, so the fixture clears them after the test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EngineFixture.h"
#include "abilities/SpecialAbilityItem.h"
#include "base/PhysicsLayers.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Assets.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefabs.h"
#include "platform/ui/VectorSprite.h"

namespace {

class AbilityContentTest : public EngineTest {
 protected:
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
};

// Every ability definition names an icon, a sound and, where it drops something, a prefab that
// exist, so that a typo in the data shows here and not as a silent slot or a missing bomb.
TEST_F(AbilityContentTest, EveryAbilityNamesAnIconASoundAndItsHazard) {
  // Both calls come before the loading: prefabs are made of registered component types, and the
  // sounds are looked up by name below.
  content::RegisterComponentTypes();
  content::SoundClips::Get();
  const std::map<std::string, std::string> hazardTags = {
      {"BombAbility", "Explosive"}, {"OilAbility", "Oil"}, {"RoadSpikesAbility", "RoadSpikes"}};
  const auto items = engine::Assets::LoadAll<SpecialAbilityItem>("AbilityItems/");
  // The exact count stops the test on an empty or partial load, which the loop would otherwise
  // pass unnoticed.
  ASSERT_EQ(items.size(), 8u);
  for (const SpecialAbilityItem* item : items) {
    SCOPED_TRACE(item->Name);
    EXPECT_FALSE(item->DisplayName.empty());
    EXPECT_FALSE(item->Description.empty());
    EXPECT_GT(item->Cooldown, 0.0f);
    const auto* icon = engine::Assets::Load<engine::VectorSprite>("Sprites/" + item->Icon);
    EXPECT_GE(icon->shapes.size(), 3u);
    const auto sound = engine::NamedAssets<engine::AudioClip>::Find(item->SoundEffect);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->samples.empty());
    const auto hazard = hazardTags.find(item->Name);
    if (hazard == hazardTags.end()) {
      // An ability outside the map drops nothing, so its template name must be empty and there is
      // no prefab to check.
      EXPECT_TRUE(item->EffectTemplate.empty());
      continue;
    }
    const engine::GameObject* effect = engine::Prefabs::Load(item->EffectTemplate);
    EXPECT_EQ(effect->tag(), hazard->second);
    EXPECT_EQ(effect->layer(), item->Name == "BombAbility" ? kBombLayer : kHazardLayer);
  }
}

}  // namespace
