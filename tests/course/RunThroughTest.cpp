/*
 * Checks how a gate judges the car: passing along its direction succeeds with a charge taken from
 * the speed, passing backwards or hitting a post fails, and the first verdict stands. The
 * fixture's DriveThrough supplies passes at a fraction of top speed, while post hits come either
 * as a hand-made collision or from the physics. The tint of the gate's sprites shows the outcome.
 */
#include "course/RunThrough.h"

#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "EventProbe.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/Collision.h"

namespace {
engine::Color TintOf(const RunThrough* gate, size_t sprite) {
  return gate->spriteRenderers[sprite]->material().color;
}
}  // namespace

class RunThroughTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    manager = Manager();
    Frames(1);
    gate = Gate(manager->sequence().m_Obstacles[0]);
  }
  ObjectManager* manager = nullptr;
  RunThrough* gate = nullptr;
};

// A pass is graded in thirds of top speed, halves rounded to the even neighbour.
TEST_F(RunThroughTest, APassIsGradedByTheCarsSpeed) {
  // The arrows are the fraction times three, rounded: 0.4 gives 1.2 and one arrow, 0.5 gives 1.5
  // and goes to the even 2, 0.9 gives 2.7 and three. At 0.1 the result is 0 arrows, which still
  // counts as perfect.
  const struct {
    float fraction;
    int arrows;
    bool perfect;
  } cases[] = {
      {0.4f, 1, false}, {0.5f, 2, false}, {0.9f, 3, true}, {1.0f, 3, true}, {0.1f, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    // Each speed needs a gate of its own, because an attempted gate keeps its verdict.
    RunThrough* g = Gate(manager->PlaceLayout({manager->predefinedSequences[3][0]})[0]);
    Frames(1);
    DriveThrough(g, c.fraction);
    EXPECT_TRUE(g->Success());
    EXPECT_TRUE(g->Attempted());
    EXPECT_NEAR(g->GetCharge(), c.fraction, 1e-3f);
    EXPECT_EQ(g->GetDiscreteCharge(), c.arrows);
    EXPECT_EQ(g->Perfect(), c.perfect);
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(TintOf(g, i), i < static_cast<size_t>(c.arrows) ? g->successColor : g->idleColor)
          << "arrow " << i;
  }
}

TEST_F(RunThroughTest, DrivingThroughBackwardsFailsAndShowsIt) {
  EventProbe<IObstacle*, engine::GameObject*> failed(ObjectManager::onObjectFailed);
  EXPECT_FALSE(gate->FailedSpriteHolder->activeSelf());
  DriveThrough(gate, 1.0f, /*along=*/false);
  EXPECT_TRUE(gate->Attempted());
  EXPECT_FALSE(gate->Success());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(gate->FailedSpriteHolder->activeSelf());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(TintOf(gate, i), gate->transparentColor);
  EXPECT_EQ(TintOf(gate, 3), gate->idleColor) << "only the first three sprites";
}

TEST_F(RunThroughTest, APostHitFailsOnlyAGateNotYetAttempted) {
  EventProbe<IObstacle*, engine::GameObject*> failed(ObjectManager::onObjectFailed);
  engine::Collision hit;
  hit.gameObject = &car->gameObject();
  RunThrough* other = Gate(manager->sequence().m_Obstacles[1]);
  // The order matters: this gate is passed before the hit and the other is hit before the pass,
  // and in both the earlier event decides.
  DriveThrough(gate, 1.0f);
  gate->ChildCollisionDetected(hit);
  EXPECT_TRUE(gate->Success()) << "already passed";
  other->ChildCollisionDetected(hit);
  EXPECT_FALSE(other->Success());
  EXPECT_TRUE(other->Attempted());
  DriveThrough(other, 1.0f);
  EXPECT_FALSE(other->Success()) << "a failed gate stays failed";
  EXPECT_EQ(failed.count(), 1);
}

// The shipped gate: its posts hand their contacts to it, through the physics.
TEST_F(RunThroughTest, DrivingIntoAPostFailsTheGate) {
  const engine::Vec3 post = gate->gameObject().FindChild("PostLeft")->transform().position();
  // Clear of the gate's trigger, in line with the post.
  car->transform().SetPosition(post - gate->transform().forward() * 4.0f -
                               gate->transform().right() * 0.4f);
  // Half a second at 15 units per second covers up to 7.5 units, enough for the 4 that separate
  // car and post.
  car->rigidbody()->SetVelocity(gate->transform().forward() * 15.0f);
  Frames(30);
  EXPECT_TRUE(gate->Attempted());
  EXPECT_FALSE(gate->Success());
}
