/*
 * Sets bombs and oil patches against tagged objects and checks what they follow, what sets them
 * off and what wears them out. Zones are tested with real physics, one step a frame, by placing
 * movers inside them, while a bomb's direct hits are handed to its collision handler. Most checks
 * hold a reference to the hazard and see whether it is still there after a frame, since removal is
 * not immediate.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "base/RoundEvents.h"
#include "pickups/Explosive.h"
#include "pickups/OilPatchScript.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class HazardsTest : public EngineTest {
 protected:
  // Frames of exactly one physics step each.
  void Steps(int n) { Frames(n, 0.02f); }
  // A floating bomb that homes in on "Cop"s entering its 5-unit zone.
  Explosive* Bomb(float bombTimer, float pullSpeed = 0.1f) {
    GameObject* bomb = GameObject::Create("Bomb");
    // Inactive while it is put together, so that the bomb wakes with its timer, speed and tags
    // already set.
    bomb->SetActive(false);
    bomb->SetTag("Explosive");
    bomb->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    bomb->AddComponent<engine::SphereCollider>(0.5f);
    // The small solid sphere is the bomb's body, and this large trigger is the zone in which it
    // notices targets.
    bomb->AddComponent<engine::SphereCollider>(5.0f)->SetIsTrigger(true);
    auto* explosive = bomb->AddComponent<Explosive>();
    explosive->bombTimer = bombTimer;
    explosive->pullSpeed = pullSpeed;
    explosive->TargetTags = {"Cop"};
    explosive->PullTowardsTag = "Cop";
    bomb->SetActive(true);
    return explosive;
  }
  // Something that moves only where the test puts it.
  GameObject* Mover(const char* name, const char* tag, const Vec3& position) {
    GameObject* object = GameObject::Create(name);
    object->SetTag(tag);
    object->transform().SetPosition(position);
    object->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    object->AddComponent<engine::BoxCollider>(Vec3(1.0f));
    return object;
  }
  OilPatchScript* OilPatch(int numberOfHits) {
    GameObject* patch = GameObject::Create("OilPatch");
    patch->SetTag("Oil");
    patch->AddComponent<engine::BoxCollider>(Vec3(4, 1, 4))->SetIsTrigger(true);
    auto* oil = patch->AddComponent<OilPatchScript>();
    oil->numberOfHits = numberOfHits;
    return oil;
  }
  static engine::Collision ContactWith(GameObject& other) {
    engine::Collision contact;
    contact.gameObject = &other;
    return contact;
  }
};

TEST_F(HazardsTest, BombFollowsItsTargetAtPullSpeedAndSwitchesToANewcomer) {
  Explosive* bomb = Bomb(0.0f);
  GameObject* first = Mover("First", "Cop", {0, 0, 4});
  Steps(1);
  ASSERT_EQ(bomb->target.Get(), first);
  // Measured after the first step, because the bomb may already have moved in the frame in which
  // it found its target.
  const float before = glm::length(first->transform().position() - bomb->transform().position());
  Steps(10);
  const float after = glm::length(first->transform().position() - bomb->transform().position());
  // Ten frames at 0.1 close one unit. Were the speed scaled by the 0.02 s frame, the gap would
  // shrink by only 0.02.
  EXPECT_NEAR(before - after, 10 * 0.1f, 1e-4);  // per frame, whatever the frame time

  // The bomb has moved about one unit towards the first target, so this one appears roughly 4 away
  // on the other side, still within the zone of 5.
  GameObject* second = Mover("Second", "Cop", {0, 0, -3});
  Steps(1);
  EXPECT_EQ(bomb->target.Get(), second);
  const Vec3 at = bomb->transform().position();
  Steps(5);
  // Five frames can close 0.5, and the check asks for 0.4 to leave some slack.
  EXPECT_LT(glm::length(second->transform().position() - bomb->transform().position()),
            glm::length(second->transform().position() - at) - 0.4f);
  // Objects of other tags in the zone are not followed.
  Mover("Player", "Car", bomb->transform().position() + Vec3(2, 0, 0));
  Steps(1);
  EXPECT_EQ(bomb->target.Get(), second);
}

TEST_F(HazardsTest, BombWithoutTimerGoesOffOnlyOnContactWithAListedTag) {
  Explosive* bomb = Bomb(0.0f);
  engine::Ref<GameObject> ref(&bomb->gameObject());
  // Half a minute passes to show that a timer of 0 means no timer, not one that has already run
  // out.
  Frames(60 * 30);
  ASSERT_TRUE(ref);
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  bomb->OnCollisionEnter(ContactWith(*ground));
  // The frame is needed for the check to mean anything: a bomb set off by the ground would still
  // exist until then.
  Frames(1);
  ASSERT_TRUE(ref);
  GameObject* cop = GameObject::Create("Cop");
  cop->SetTag("Cop");
  bomb->OnCollisionEnter(ContactWith(*cop));
  Frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(HazardsTest, BombWithTimerGoesOffByItself) {
  engine::Ref<GameObject> ref(&Bomb(2.0f)->gameObject());
  // These 117 frames are about 1.95 s, and four more make about 2.02 s, just past the timer.
  Frames(60 * 2 - 3);
  EXPECT_TRUE(ref);
  Frames(4);
  EXPECT_FALSE(ref);
}

// The number of police cars a patch takes, and what else passes over it.
TEST_F(HazardsTest, OilPatchWearsOutOnPoliceCarsOnly) {
  struct Case {
    int numberOfHits;
    std::vector<const char*> entrants;  // tags, one a step
    int removedAfter;                   // entrants until the patch goes; 0: it stays
  };
  // In the second case the police cars are entrants 1, 3 and 5, so the third hit falls on the
  // fifth entrant and the two others cost nothing. In the third case only two of three hits are
  // used and the patch stays.
  const Case cases[] = {
      {1, {"Cop"}, 1},
      {3, {"Cop", "Car", "Cop", "Untagged", "Cop"}, 5},
      {3, {"Car", "Car", "Cop", "Cop"}, 0},
      {0, {"Car"}, 1},  // used up already: anything takes it away
  };
  for (const Case& c : cases) {
    engine::Ref<GameObject> patch(&OilPatch(c.numberOfHits)->gameObject());
    std::vector<GameObject*> entrants;
    for (size_t i = 0; i < c.entrants.size(); ++i) {
      entrants.push_back(Mover("Entrant", c.entrants[i], {0, 0, 0}));
      Steps(1);
      // The index starts at 0, so entrant i is number i + 1. Once gone, the patch has to stay gone
      // for later entrants too.
      const bool gone = c.removedAfter != 0 && int(i) + 1 >= c.removedAfter;
      EXPECT_EQ(!patch, gone) << c.numberOfHits << " hits, entrant " << i;
    }
    // A patch that survived, and the entrants still standing at the origin, would otherwise meet
    // the objects of the next case.
    if (patch) engine::Destroy(patch.Get());
    for (GameObject* e : entrants) engine::Destroy(e);
    Steps(1);
  }
}

TEST_F(HazardsTest, RestartAndMainMenuSweepBombsAndOilPatches) {
  for (engine::Event<>* event : {&RoundEvents::restartRound, &RoundEvents::onMainMenu}) {
    engine::Ref<GameObject> bomb(&Bomb(0.0f)->gameObject());
    engine::Ref<GameObject> oil(&OilPatch(3)->gameObject());
    // Gives both hazards a frame to start before the event is raised.
    Frames(1);
    event->Raise();
    Frames(1);
    EXPECT_FALSE(bomb);
    EXPECT_FALSE(oil);
  }
}

}  // namespace
