#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "content/CarTemplates.h"
#include "content/PickupTemplates.h"
#include "platform/core/Assets.h"
#include "platform/device/Settings.h"

namespace {

using engine::GameObject;

class ColourSafeShapesTest : public EngineTest {
 protected:
  void TearDown() override {
    engine::Assets::Clear();
    EngineTest::TearDown();
  }
  static bool Shows(const GameObject* copy, const char* child) {
    const GameObject* o = copy->FindChild(child);
    return o && o->activeInHierarchy();
  }
};

}  // namespace

// Copies made from the real templates: the police car's cross and the gem's diamond appear only
// in the colour-safe mode, and the gem's round look gives way to the diamond.
TEST_F(ColourSafeShapesTest, PoliceAndGemsDifferByShapeInTheColourSafeMode) {
  content::BuildCarTemplates();
  const auto pickups = content::BuildPickupTemplates();
  GameObject* police = content::PoliceCarTemplates().front();
  for (const bool safe : {false, true}) {
    SCOPED_TRACE(safe ? "colour-safe" : "usual colours");
    engine::Settings::SetInt("ColourSafe", safe ? 1 : 0);
    const GameObject* car = engine::Instantiate(*police, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
    const GameObject* gem =
        engine::Instantiate(*pickups.gem, engine::Vec3(5, 0, 0), engine::Quat(1, 0, 0, 0));
    const GameObject* coin =
        engine::Instantiate(*pickups.coin, engine::Vec3(-5, 0, 0), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(Shows(car, "ColourSafeMark"), safe);
    EXPECT_EQ(Shows(gem, "ColourSafeLook"), safe);
    EXPECT_EQ(Shows(gem, "Look"), !safe);
    EXPECT_TRUE(Shows(coin, "Look"));
  }
}
