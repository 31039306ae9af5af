/*
 * Damages a car through its health component and watches what follows: the two static events, the
 * log line, the explosion copied from a template and the delayed removal. The probes and the log
 * capture are set up before the damage, so that they witness it.
 */
#include "car/Health.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"

using engine::GameObject;

class HealthTest : public EngineTest {};

TEST_F(HealthTest, OneHitWrecksTheCarWhichIsRemovedAfterTheDelay) {
  GameObject* effect = engine().CreateTemplate("Explosion");
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPosition({3, 0, 4});
  Health* health = car->AddComponent<Health>();
  health->ExplosionEffectTemplate = effect;
  EventProbe<> death(Health::onPlayerDeath);
  EventProbe<> destroyed(Health::onPlayerDestroy);
  engine::Ref<GameObject> carRef(car);
  engine::LogCapture log;

  car->SendMessage("ApplyDamage", 100);
  // The log shows the health before the subtraction: 5 is reported, then 5 - 100 leaves -95, with
  // no clamp at 0.
  EXPECT_TRUE(log.Contains("APPLYING DAMAGE: 100 ____ Health remaining: 5"));
  EXPECT_EQ(health->health, -95);
  EXPECT_EQ(death.count(), 1);
  car->SendMessage("ApplyDamage", 100);
  EXPECT_EQ(death.count(), 1) << "a wreck dies once";

  GameObject* spawned = engine().Find("Explosion");
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->transform().position(), engine::Vec3(3, 0, 4));

  // The checks after 175 and 185 frames lie either side of 3 s at 60 frames a second, which is 180
  // frames.
  Frames(175);
  EXPECT_TRUE(carRef);
  Frames(10);
  EXPECT_FALSE(carRef) << "removed 3 s after the death";
  EXPECT_EQ(destroyed.count(), 2) << "by the routine and by the removal";
}

TEST_F(HealthTest, SmallDamageOnlyLowersHealth) {
  Health* health = GameObject::Create("Car")->AddComponent<Health>();
  EventProbe<> death(Health::onPlayerDeath);
  health->ApplyDamage(4);
  EXPECT_EQ(health->health, 1);
  EXPECT_EQ(death.count(), 0);
}
