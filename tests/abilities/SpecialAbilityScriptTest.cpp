/*
 * Follows the game's ability pickup as it is taken by a car, cleared by round events, bobs and
 * spins. SetUp registers the components and sounds, then places the prefab and gives it an
 * ability. The tests advance whole frames, so physics and the pickup's scripts do the work, and
 * the results are read from the scene and from a probe on the pickup event.
 */
#include "abilities/SpecialAbilityScript.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/Prefabs.h"
#include "platform/core/Time.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "round/ObjectSpinning.h"

namespace {

// The game's ability pickup, holding a stand-in ability, 10 units ahead of a body that drives
// through it.
class SpecialAbilityScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    content::RegisterComponentTypes();
    content::SoundClips::Get();  // the pickup's sound
    pickup = engine::Instantiate(*engine::Prefabs::Load("Pickups/AbilityPickup"), {0, 0.5f, 10},
                                 engine::Quat(1, 0, 0, 0));
    pickup->GetComponent<SpecialAbilityScript>()->SetSpecialAbilityItem(&oil);
  }
  // A body tagged `tag` driving at 20 units a second along +z through the pickup.
  void DriveThrough(const std::string& tag) {
    engine::GameObject* car = engine::GameObject::Create("Driver");
    car->SetTag(tag);
    car->transform().SetPosition({0, 0.5f, 0});
    car->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 4});
    auto* body = car->AddComponent<engine::Rigidbody>();
    // Without gravity the body keeps its height of 0.5 and stays in line with the pickup.
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 20});
    // Sixty frames make one second, which takes the body from z 0 to about z 20, past the pickup
    // at 10.
    Frames(60);
  }

  // Owned by the fixture because the pickup is given its address, and that same address comes back
  // in the event.
  SpecialAbilityItem oil;
  engine::GameObject* pickup = nullptr;
};

TEST_F(SpecialAbilityScriptTest, ThePlayersCarTakesItOnceAndOtherCarsPassThrough) {
  EventProbe<SpecialAbilityItem*> taken(SpecialAbilityScript::onSpecialPickedUp);
  // The police car goes first, as the pickup would be gone after the player's. It is some 20 units
  // ahead when the second body sets off at the same speed.
  DriveThrough(Tags::COPCAR_TAG);
  EXPECT_EQ(taken.count(), 0);
  ASSERT_FALSE(pickup->isMarkedForRemoval());
  DriveThrough(Tags::PLAYER_TAG);
  ASSERT_EQ(taken.count(), 1);
  EXPECT_EQ(std::get<0>(taken.calls[0]), &oil);
  // The pointer may no longer be valid after the removal, so the scene is searched instead.
  EXPECT_EQ(engine().FindObjectOfType<SpecialAbilityScript>(), nullptr) << "removed";
}

// Swept away with the round's objects (by the round manager, on the same events), it leaves its
// particles as a taken one does, once.
TEST_F(SpecialAbilityScriptTest, ClearedWithTheRoundItLeavesItsParticlesOnce) {
  auto bursts = [this] { return engine().FindObjectsOfType<engine::ParticleSystem>().size(); };
  // Plain destruction leaves no burst, which shows that the bursts counted below come from the
  // events.
  engine::Destroy(pickup);
  Frames(1);
  EXPECT_EQ(bursts(), 0u) << "removed by other means";
  engine::Event<>* clears[] = {&RoundEvents::startGame, &RoundEvents::restartRound,
                               &RoundEvents::onMainMenu, &RoundEvents::onGoToGarageFromGame};
  for (engine::Event<>* clear : clears) {
    // Bursts of earlier passes may still be in the scene, so each pass compares with a count of
    // its own.
    const size_t before = bursts();
    const engine::Ref<engine::GameObject> cleared(engine::Instantiate(
        *engine::Prefabs::Load("Pickups/AbilityPickup"), {5, 0.5f, 5}, engine::Quat(1, 0, 0, 0)));
    Frames(1);
    // No frame runs between the two calls, so the second may reach a pickup that is leaving but
    // still there; it must not burst again.
    clear->Raise();
    clear->Raise();
    Frames(1);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(bursts(), before + 1);
  }
}

TEST_F(SpecialAbilityScriptTest, ItBobsBetweenHalfAUnitAndOneWhileSpinning) {
  float lowest = 10, highest = -10;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    const float y = pickup->transform().position().y;
    lowest = std::min(lowest, y);
    highest = std::max(highest, y);
    // At 0.1 s the sine of 1 gives a height of 0.84; at 0.4 s the sine of 4 is negative and the
    // height is held at 0.5. A sine stays within 1, so the upper limit of 5 is not reached.
    const float expected = std::clamp(
        std::sin(10.0f * static_cast<float>(engine::Time::timeSinceLevelLoad())), 0.5f, 5.0f);
    EXPECT_NEAR(y, expected, 1e-4f);
  }
  EXPECT_NEAR(lowest, 0.5f, 1e-4f);
  // The angle moves about 0.17 radians a frame, so the peak of 1 can fall between two frames.
  EXPECT_GT(highest, 0.95f);
}

TEST_F(SpecialAbilityScriptTest, ANegativeSpinTurnsTheOtherWay) {
  for (const float speed : {90.0f, -90.0f}) {
    auto* spin = pickup->GetComponent<ObjectSpinning>();
    spin->speed = speed;
    // Both speeds start from the same heading, so the second result does not build on the first.
    pickup->transform().SetRotation(engine::Quat(1, 0, 0, 0));
    Frames(30);  // half a second: a quarter of a turn at most
    const engine::Vec3 forward = pickup->transform().forward();
    // 90 degrees a second for half a second is 45 degrees, which puts x at about 0.707, or -0.707
    // the other way.
    EXPECT_NEAR(forward.x,
                speed > 0 ? std::sin(glm::radians(45.0f)) : -std::sin(glm::radians(45.0f)), 1e-3f)
        << speed;
  }
}

}  // namespace
