#include "abilities/SpecialAbility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/HeadlessRunner.h"
#include "car/CarItem.h"
#include "car/Health.h"
#include "car/PlayerCollisionScript.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "round/CopCarScript.h"
#include "round/RoundManager.h"
#include "scoring/NearMissUI.h"

namespace {

// A round of the game scene with the car standing still, so that only the shield decides what
// the police cars do to it.
class ShieldBonusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runner.StartRound();
    runner.Frame();
    car = Health::FindCarInPlay();
    ASSERT_NE(car, nullptr);
    round = runner.engine().FindObjectOfType<RoundManager>();
  }
  void Seconds(double s) {
    for (long i = 0; i < std::lround(s * 60.0); ++i) runner.Frame();
  }
  void NearMisses(int n) {
    for (int i = 0; i < n; ++i) CopCarScript::onPlayerNearMiss.Raise();
  }
  // Whether every party that reacts to the shield sees it as `up`.
  void ExpectShield(bool up, const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(car->GetComponent<SpecialAbility>()->shieldUp(), up);
    EXPECT_EQ(car->GetComponent<PlayerCollisionScript>()->playerInvincible, up);
    for (const CopCarScript* cop : runner.engine().FindObjectsOfType<CopCarScript>())
      EXPECT_EQ(cop->playerInvincible, up) << cop->gameObject().name();
  }
  engine::Color BodyColor() const {
    return car->FindChild("Body")->GetComponent<engine::MeshRenderer>()->material().color;
  }

  engine::LogCapture quiet;
  app::HeadlessRunner runner{4, "idle", -1};
  engine::GameObject* car = nullptr;
  RoundManager* round = nullptr;
};

TEST_F(ShieldBonusTest, TheThirdNearMissRaisesAShieldForEightSecondsThenClearsTheMeter) {
  const engine::Color own = BodyColor();
  NearMisses(2);
  ExpectShield(false, "two near misses");
  NearMisses(1);
  ExpectShield(true, "the third");
  EXPECT_EQ(BodyColor(), car->GetComponent<SpecialAbility>()->shieldColor);
  EXPECT_TRUE(car->FindChild("ShieldGlow")->activeSelf());
  round->SpawnCop(30, 180);  // a police car arriving during the shield knows of it too
  Seconds(7.9);
  ExpectShield(true, "just before 8 s");
  EXPECT_TRUE(Health::InPlay(car)) << "police cars cannot wreck the shielded car";
  EXPECT_EQ(round->nearMisses(), 3);
  NearMisses(1);
  EXPECT_EQ(round->nearMisses(), 3) << "a fourth near miss changes nothing meanwhile";

  Seconds(0.15);
  ExpectShield(false, "after 8 s");
  EXPECT_EQ(round->nearMisses(), 0);
  EXPECT_EQ(runner.engine().FindObjectOfType<NearMissUI>()->m_NearMisses, 0) << "meter cleared";
  Seconds(0.1);
  EXPECT_EQ(BodyColor(), own);
  EXPECT_FALSE(car->FindChild("ShieldGlow")->activeSelf());

  NearMisses(3);
  ExpectShield(true, "the meter counts again towards the next shield");
}

// The wreck of a round replayed at once is still in the scene: only the car in play is shielded.
TEST_F(ShieldBonusTest, AWreckRaisesNoShield) {
  car->GetComponent<Health>()->ApplyDamage(100);
  engine::GameObject* wreck = car;
  Seconds(2);  // the panel is up, the wreck still there
  ASSERT_TRUE(runner.engine().Find("ReplayButton")->GetComponent<engine::Button>()->Click());
  runner.Frame();
  car = Health::FindCarInPlay();
  ASSERT_NE(car, wreck);
  NearMisses(3);
  ExpectShield(true, "the new car");
  EXPECT_FALSE(wreck->GetComponent<SpecialAbility>()->shieldUp());
}

}  // namespace

// The shield must read on every car the player may drive: its colour stands apart from each
// body's (pure red lay 0.34 from the starter car's), and a glow wider and longer than the body
// lights up around it.
TEST(ShieldLook, StandsApartFromEveryCarsColour) {
  engine::Engine engine;
  content::RegisterComponentTypes();
  content::SoundClips::Get();  // the turret's sounds
  for (const CarItem* item : engine::Assets::LoadAll<CarItem>("CarProperties/Cars/")) {
    SCOPED_TRACE(item->Id);
    const engine::GameObject* car = item->GetCarTemplate();
    ASSERT_NE(car, nullptr);
    const engine::Color shield = car->GetComponent<SpecialAbility>()->shieldColor;
    const engine::Color body =
        car->FindChild("Body")->GetComponent<engine::MeshRenderer>()->material().color;
    const float distance =
        glm::length(glm::vec3(shield.r - body.r, shield.g - body.g, shield.b - body.b));
    EXPECT_GT(distance, 0.35f);
    const engine::GameObject* glow = car->GetComponent<SpecialAbility>()->shieldGlow.Get();
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(glow->GetComponent<engine::MeshRenderer>(), nullptr);
    const engine::Vec3 glowSize = glow->transform().localScale();
    const engine::Vec3 bodySize = car->FindChild("Body")->transform().localScale();
    EXPECT_GT(glowSize.x, bodySize.x + 1.0f);
    EXPECT_GT(glowSize.z, bodySize.z + 1.0f);
  }
}
