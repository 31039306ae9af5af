/*
 * Fires the player's special abilities through the same events that a selection and a firing
 * gesture raise, then checks what follows. Select passes the address of an item the test owns,
 * FireGesture asks for the selected ability, and Seconds runs frames so that cooldowns and effects
 * can play out. The results are read from the car's colour, velocity and visibility, from the
 * static time scale, and from probes set up before the firing. Cooldowns are kept by ability name,
 * so two items with one name share a cooldown.
 */
#include "abilities/SpecialAbility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "abilities/SpecialAbilityUI.h"
#include "base/AbilityEvents.h"
#include "base/EventManager.h"
#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "car/CarModifier.h"
#include "car/Health.h"
#include "car/PlayerCarController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "services/SoundManager.h"

namespace {

const engine::Color kOwnColour(0.2f, 0.4f, 0.9f, 1.0f);
constexpr const char* kBeep = "Tests/AbilityBeep";

// The player's car with what the abilities act on: a body to paint and hide, a rigid body to
// push, health; beside it the named-event hub and a sound manager whose effects source shows
// what it plays.
class SpecialAbilityTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
    auto* sound = engine::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    sound->efxSource = sound->gameObject().AddComponent<engine::AudioSource>();
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = kBeep;
    // Silent, but it has samples, so the effects source has something to play and Playing can tell
    // that a firing made a sound.
    clip->samples.assign(44100, 0.0f);
    engine::NamedAssets<engine::AudioClip>::Add(kBeep, clip);

    car = engine::GameObject::Create("PlayerCar");
    car->SetTag(Tags::PLAYER_TAG);
    // The body's own colour differs from the shield's red, so the tests can tell when the shield's
    // paint comes and goes.
    engine::GameObject::Create("Body", car)
        ->AddComponent<engine::MeshRenderer>()
        ->material()
        .color = kOwnColour;
    car->AddComponent<engine::BoxCollider>();
    body = car->AddComponent<engine::Rigidbody>();
    // With gravity off, a change in velocity can be put down to the ability under test.
    body->SetUseGravity(false);
    car->AddComponent<CarModifier>();
    car->AddComponent<Health>();
    abilities = car->AddComponent<SpecialAbility>();
  }
  void TearDown() override {
    // The scale is static, and a test that stops at a failed assertion during slow motion would
    // leave the next one slowed.
    engine::Time::timeScale = 1;
    EngineTest::TearDown();
  }

  // The defaults hold enough for several firings; tests that fire again soon pass a shorter
  // cooldown.
  static SpecialAbilityItem Item(const std::string& name, float cooldown = 5, int held = 5) {
    SpecialAbilityItem item;
    item.Name = name;
    item.Cooldown = cooldown;
    item.AmountHeld = held;
    item.SoundEffect = kBeep;
    return item;
  }
  // The component keeps this address rather than a copy, so the item has to stay alive for as long
  // as it may be fired.
  static void Select(SpecialAbilityItem& item) { SpecialAbilityUI::onAbilitySelected.Raise(&item); }
  static void FireGesture() { PlayerCarController::onFireSpecialAbility.Raise(); }
  // Rounding keeps a product that lands just under a whole number from losing a frame: 0.15 s
  // gives 9 frames. These are real seconds, which slow motion does not stretch.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 60.0))); }
  static bool Playing() { return SoundManager::instance->efxSource->isPlaying(); }
  engine::Color BodyColour() const {
    return car->FindChild("Body")->GetComponent<engine::MeshRenderer>()->material().color;
  }
  bool Hidden() const { return car->GetComponent<CarModifier>()->invisible(); }

  engine::LogCapture log;
  engine::GameObject* car = nullptr;
  engine::Rigidbody* body = nullptr;
  SpecialAbility* abilities = nullptr;
};

TEST_F(SpecialAbilityTest, AGestureWithNothingSelectedNothingHeldOrDuringTheCooldownDoesNothing) {
  EventProbe<SpecialAbilityItem*> consumed(SpecialAbility::onConsumedAbility);
  // The boost is announced through the named event that bears the ability's own name.
  EventProbe<> boosts(*EventManager::Named("BoostAbility"));
  FireGesture();
  EXPECT_EQ(consumed.count(), 0) << "nothing selected";

  SpecialAbilityItem none = Item("BoostAbility", 5, 0);
  Select(none);
  FireGesture();
  EXPECT_EQ(consumed.count(), 0) << "nothing held";
  EXPECT_EQ(boosts.count(), 0);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(abilities->abilityCooldowns.count("BoostAbility"), 0u) << "no cooldown started";

  // A second item with the same name: had the refused gesture started a cooldown, this one would
  // be blocked by it.
  SpecialAbilityItem boost = Item("BoostAbility", 5, 2);
  Select(boost);
  FireGesture();
  FireGesture();
  EXPECT_EQ(consumed.count(), 1) << "the second gesture falls within the cooldown";
  EXPECT_EQ(boosts.count(), 1);
  EXPECT_TRUE(Playing());
  // No frame has run since the firing, so the cooldown still stands at its full value.
  EXPECT_EQ(abilities->abilityCooldowns.at("BoostAbility"), 5.0f);
}

// The countdown moves in steps of a second, and the first step after a firing takes a whole
// second off: a cooldown of 5 ends between 4 and 5 seconds after the firing.
TEST_F(SpecialAbilityTest, ACooldownOfFiveEndsBetweenFourAndFiveSecondsAfterTheFiring) {
  // The offsets place the firing at different points between two steps of the countdown. If it
  // falls 0.3 s after a step, the next comes 0.7 s later and four more follow, so the cooldown
  // ends after 4.7 s.
  for (const double firstAfter : {0.0, 0.3, 0.7}) {
    SCOPED_TRACE(firstAfter);
    SpecialAbilityItem oil = Item("OilAbility", 5, 10);
    Select(oil);
    Seconds(firstAfter);
    EventProbe<SpecialAbilityItem*> consumed(SpecialAbility::onConsumedAbility);
    FireGesture();
    const double fired = engine::Time::time;
    // A gesture on every frame catches the first one the cooldown lets through. The limit of 6 s
    // turns a cooldown that does not end into a failure instead of an endless loop.
    while (consumed.count() < 2 && engine::Time::time - fired < 6) {
      Frames(1);
      FireGesture();
    }
    ASSERT_EQ(consumed.count(), 2);
    EXPECT_GE(engine::Time::time - fired, 4.0 - 1e-3);
    EXPECT_LE(engine::Time::time - fired, 5.0 + kFrame + 1e-3) << "within the frame it ends in";
    // Outlasts the cooldown of the second firing, which would otherwise block the first gesture of
    // the next pass.
    Seconds(6);
  }
}

TEST_F(SpecialAbilityTest, SelectingShowsTheTurretOnlyForTheTurret) {
  EventProbe<bool> shown(AbilityEvents::OnShowTurret);
  SpecialAbilityItem turret = Item("TurretAbility"), shield = Item("ShieldAbility");
  Select(turret);
  // Each selection raises the event, with false for another ability, so that a turret already
  // shown is put away.
  Select(shield);
  Select(turret);
  ASSERT_EQ(shown.count(), 3);
  EXPECT_TRUE(std::get<0>(shown.calls[0]));
  EXPECT_FALSE(std::get<0>(shown.calls[1]));
  EXPECT_TRUE(std::get<0>(shown.calls[2]));
  EXPECT_EQ(abilities->selectedSpecialAbility, &turret);
  EXPECT_TRUE(log.Contains("<SpecialAbility>: ABILITY NAME: TurretAbility"));
}

TEST_F(SpecialAbilityTest, TheTurretFiresThroughItsEvent) {
  EventProbe<> fired(AbilityEvents::OnFireTurret);
  SpecialAbilityItem turret = Item("TurretAbility");
  Select(turret);
  FireGesture();
  EXPECT_EQ(fired.count(), 1);
  EXPECT_TRUE(log.Contains("<SpecialAbility>: FireAbility:TurretAbility"));
}

// A second shield renews the whole 8 seconds; the first one's routines end unheard.
TEST_F(SpecialAbilityTest, ASecondShieldFiveSecondsLaterHoldsUntilEightSecondsAfterIt) {
  EventProbe<bool> invincible(AbilityEvents::OnPlayerInvincible);
  // A cooldown of 1 lets the second firing through at 5 s, while the first shield is still up.
  SpecialAbilityItem shield = Item("ShieldAbility", 1, 5);
  Select(shield);
  FireGesture();
  EXPECT_EQ(BodyColour(), engine::Color::Red());
  Seconds(5);
  FireGesture();
  Seconds(2.1);  // 7.1 s after the first
  EXPECT_EQ(BodyColour(), engine::Color::Red()) << "no blink of the first shield";
  Seconds(5.8);  // 12.9 s after the first: past both of its routines
  EXPECT_TRUE(abilities->shieldUp());
  // These are the two raisings; a drop by the first shield at 8 s would have made a third call.
  ASSERT_EQ(invincible.count(), 2);
  // Now 13.05 s after the first firing and 8.05 s after the second, so the shield has just
  // dropped. The colour returns at about 13.1 s, and the check after the next step falls at 13.15
  // s.
  Seconds(0.15);
  ASSERT_EQ(invincible.count(), 3);
  EXPECT_FALSE(std::get<0>(invincible.calls[2]));
  EXPECT_FALSE(abilities->shieldUp());
  EXPECT_EQ(BodyColour(), engine::Color::Red()) << "red for a tenth of a second after the drop";
  Seconds(0.1);
  EXPECT_EQ(BodyColour(), kOwnColour);
}

// The round's near-miss bonus raises the same shield, spending nothing; a wreck gets none.
TEST_F(SpecialAbilityTest, TheRoundsBonusShieldsTheCarInPlayAndSpendsNothing) {
  EventProbe<SpecialAbilityItem*> consumed(SpecialAbility::onConsumedAbility);
  RoundEvents::onPlayerInvincible.Raise();
  EXPECT_TRUE(abilities->shieldUp());
  EXPECT_TRUE(SpecialAbility::IsShieldUpOnCarInPlay());
  EXPECT_EQ(consumed.count(), 0);
  // With no cooldown entered, the bonus does not hold up a shield the player holds.
  EXPECT_EQ(abilities->abilityCooldowns.count("ShieldAbility"), 0u);
  Seconds(8.1);
  EXPECT_FALSE(abilities->shieldUp());

  // The first shield has run out by now, so one seen after the damage could only come from the
  // second raise.
  car->GetComponent<Health>()->ApplyDamage(100);
  RoundEvents::onPlayerInvincible.Raise();
  EXPECT_FALSE(abilities->shieldUp());
}

// A shielded car that goes (back to the menu, a new round) takes its shield with it: the police
// cars and the round hear it drop, or they would treat the next car as shielded.
TEST_F(SpecialAbilityTest, AShieldedCarThatGoesLowersItsShield) {
  EventProbe<bool> invincible(AbilityEvents::OnPlayerInvincible);
  RoundEvents::onPlayerInvincible.Raise();
  engine::Destroy(car);
  Frames(1);
  // One call for the raising and one for the drop that the car's removal brings.
  ASSERT_EQ(invincible.count(), 2);
  EXPECT_FALSE(std::get<0>(invincible.calls[1]));
  // Nine seconds go past the moment when the shield would have dropped by itself, so a routine
  // still running would show up as a third call.
  Seconds(9);
  EXPECT_EQ(invincible.count(), 2) << "its routines ended with it";
}

TEST_F(SpecialAbilityTest, InvisibilityLastsFourSecondsFromTheFirstOfTwoFirings) {
  EventProbe<> visible(*EventManager::Named("PlayerVisible"));
  // The short cooldown allows the second firing 2 s after the first, while the car is still
  // hidden.
  SpecialAbilityItem ghost = Item("InvisibleAbility", 1, 5);
  Select(ghost);
  FireGesture();
  EXPECT_TRUE(Hidden());
  Seconds(2);
  FireGesture();
  Seconds(2.05);
  // At 4.05 s the first firing's time is up and the car shows again; the second firing does not
  // extend it, unlike a second shield.
  EXPECT_FALSE(Hidden()) << "visible 4 s after the first";
  EXPECT_EQ(visible.count(), 1);
  Seconds(2);
  // At 6.05 s the second firing's own four seconds are over too, and it announces the visible car
  // once more.
  EXPECT_EQ(visible.count(), 2);
}

TEST_F(SpecialAbilityTest, ACarRemovedWhileInvisibleNeverAnnouncesItIsVisible) {
  EventProbe<> visible(*EventManager::Named("PlayerVisible"));
  SpecialAbilityItem ghost = Item("InvisibleAbility");
  Select(ghost);
  FireGesture();
  Seconds(1);
  // The car goes one second into its four hidden ones, and the five seconds that follow pass the
  // time when the announcement would have come.
  car->GetComponent<Health>()->ApplyDamage(100);
  engine::Destroy(car);
  Seconds(5);
  EXPECT_EQ(visible.count(), 0);
}

TEST_F(SpecialAbilityTest, SlowMotionDuringSlowMotionEndsTwoGameSecondsAfterTheFirst) {
  EventProbe<SpecialAbilityItem*> consumed(SpecialAbility::onConsumedAbility);
  // With no cooldown the second gesture is accepted while time is already slowed.
  SpecialAbilityItem slow = Item("SlowMoAbility", 0, 5);
  Select(slow);
  FireGesture();
  const double first = engine::Time::time;
  EXPECT_EQ(engine::Time::timeScale, SpecialAbility::kSlowMoScale);
  Seconds(1);  // real seconds: 0.65 of game time
  FireGesture();
  EXPECT_EQ(consumed.count(), 2);
  EXPECT_EQ(engine::Time::timeScale, SpecialAbility::kSlowMoScale);
  while (engine::Time::timeScale != 1.0f && engine::Time::time - first < 5) Frames(1);
  // Two game seconds at a scale of 0.65 are about 3.1 real ones. A slowed frame adds roughly 0.011
  // s of game time, so the tolerance is a little under two frames.
  EXPECT_NEAR(engine::Time::time - first, 2.0, 0.02);
}

// A car that goes while slowed would leave the whole game slowed.
TEST_F(SpecialAbilityTest, ACarRemovedDuringSlowMotionGivesTheTimeBack) {
  SpecialAbilityItem slow = Item("SlowMoAbility");
  Select(slow);
  FireGesture();
  engine::Destroy(car);
  // The removal is carried out in this frame, and the time scale has to be back by its end.
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(SpecialAbilityTest, ABoostAddsTenAlongTheHeadingAtAnySpeed) {
  // The quarter turn sets the car's heading apart from the world's z axis. A push of 10 along z
  // instead of the heading would give a speed of about 41.2, not 50.
  car->transform().SetRotation(engine::AngleAxis(90.0f, engine::Vec3(0, 1, 0)));
  body->SetVelocity(car->transform().forward() * 40.0f);
  SpecialAbilityItem boost = Item("BoostAbility");
  Select(boost);
  FireGesture();
  EXPECT_NEAR(glm::length(body->velocity()), 50.0f, 1e-3f);
  EXPECT_NEAR(glm::dot(glm::normalize(body->velocity()), car->transform().forward()), 1.0f, 1e-4f);
}

// The bomb leaves 2 behind and 1 above the car, moving with it and lying on its side; oil and
// spikes lie 2 behind. An effect that cannot be had is reported and nothing else happens.
TEST_F(SpecialAbilityTest, DroppedEffectsLieBehindTheCarAndAMissingOneIsReported) {
  // Registered as a template under a name, so the ability finds it by the item's EffectTemplate.
  // It has a rigid body because the bomb is to take over the car's velocity.
  engine::GameObject* standIn = engine().CreateTemplate("Tests/StandInEffect");
  standIn->AddComponent<engine::BoxCollider>();
  standIn->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  // The car faces along z, so 2 behind and 1 above puts the bomb at (10, 1, 3), and a patch on the
  // ground at (10, 0, 3).
  car->transform().SetPosition({10, 0, 5});
  body->SetVelocity({0, 0, 12});

  SpecialAbilityItem bomb = Item("BombAbility");
  bomb.EffectTemplate = "Tests/StandInEffect";
  Select(bomb);
  const size_t before = engine().objects().size();
  FireGesture();
  ASSERT_EQ(engine().objects().size(), before + 1);
  // A new object is expected at the end of the list; the count checked just above shows that
  // exactly one was added.
  engine::GameObject* dropped = engine().objects().back();
  EXPECT_NEAR(glm::distance(dropped->transform().position(), engine::Vec3(10, 1, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(dropped->GetComponent<engine::Rigidbody>()->velocity().z, 12.0f, 1e-4f);
  // The absolute value accepts the bomb lying on either side.
  EXPECT_NEAR(std::abs(dropped->transform().up().x), 1.0f, 1e-4f)
      << "turned a quarter about its forward axis";

  for (const char* name : {"OilAbility", "RoadSpikesAbility"}) {
    SCOPED_TRACE(name);
    SpecialAbilityItem patch = Item(name);
    patch.EffectTemplate = "Tests/StandInEffect";
    Select(patch);
    const size_t count = engine().objects().size();
    FireGesture();
    ASSERT_EQ(engine().objects().size(), count + 1);
    EXPECT_NEAR(
        glm::distance(engine().objects().back()->transform().position(), engine::Vec3(10, 0, 3)),
        0.0f, 1e-4f);
  }

  // Its own cooldown of 0 does not free it: the bomb dropped earlier started one of 5 under the
  // same name, which has to run out first.
  SpecialAbilityItem missing = Item("BombAbility", 0);
  missing.EffectTemplate = "Effects/NoSuchBomb";
  Select(missing);
  Seconds(6);  // the bomb's cooldown
  // Counted after the wait, so that objects that come or go during those seconds do not affect the
  // comparison.
  const size_t count = engine().objects().size();
  FireGesture();
  EXPECT_EQ(engine().objects().size(), count);
  EXPECT_TRUE(log.Contains("<SpecialAbility>: the effect of BombAbility cannot be loaded"));
}

}  // namespace
