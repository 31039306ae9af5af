/*
 * Runs the course builder frame by frame and checks where it places gates, when it removes or
 * replaces a layout, what reward follows and how it stops. Gates are answered through the
 * fixture's DriveThrough, which sets the car's velocity and calls the gate's trigger handler, so
 * the car need not travel. Results are read from the builder's static events, its current sequence
 * and the coins in the scene. Timed checks stop a frame or two short of a deadline and then step
 * past it, at 60 frames a second.
 */
#include "course/ObjectManager.h"

#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "EventProbe.h"
#include "base/RoundEvents.h"
#include "pickups/CoinScript.h"
#include "platform/core/Log.h"

using engine::Vec3;

namespace {
// Positions and directions pass through float rotations, so they are compared within 1e-4 on each
// axis instead of exactly.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Finds the coins in the scene at the moment of the call. The loaded coin template is not among
// them, or the checks for an empty list would fail.
std::vector<CoinScript*> Coins() {
  return engine::Engine::Current().FindObjectsOfType<CoinScript>();
}
}  // namespace

// The reference point at (10, 0, 20) facing +X: forward f = (1, 0, 0), right r = (0, 0, -1).
// The first layout, the last of the table, is (LEFT, 0, 30), (LEFT_FORWARD, 45, 40),
// (FORWARD, 90, 30), (RIGHT_FORWARD, 135, 40), (RIGHT, 180, 30).
TEST_F(CourseTest, TheFirstLayoutStandsAroundTheReferencePoint) {
  // Yaw 90 turns the default forward +Z to +X. A lopsided position and heading expose swapped axes
  // or signs that a reference at the origin would hide.
  ObjectManager* manager = Manager({10, 0, 20}, 90);
  Frames(1);
  const float h = std::sqrt(0.5f);
  const struct {
    Vec3 position, forward;
  } expected[] = {
      {{10, 0, 51}, {1, 0, 0}},    // p - 31r, facing f (drawn in towards the car's start)
      {{30, 0, 40}, {h, 0, -h}},   // p + 20f - 20r, f turned 45 degrees towards r
      {{40, 0, 20}, {0, 0, -1}},   // p + 30f, facing r
      {{30, 0, 0}, {-h, 0, -h}},   // p + 20f + 20r
      {{10, 0, -10}, {-1, 0, 0}},  // p + 30r, facing back
  };
  // Gates are expected in the order of the layout's table. A diagonal distance is halved onto each
  // axis: 40 gives 20 forward and 20 sideways, not 40 times h.
  const auto& gates = manager->sequence().m_Obstacles;
  ASSERT_EQ(gates.size(), 5u);
  for (size_t i = 0; i < gates.size(); ++i) {
    ExpectNear(gates[i]->transform().position(), expected[i].position, "position");
    ExpectNear(gates[i]->transform().forward(), expected[i].forward, "direction");
  }
  // A negative distance stands behind the reference point (layout 3's first gate).
  const ObjectManager::SpawnData behind = manager->predefinedSequences[3][0];
  // The expected x is 10 less than the reference's 10, which is 10 units against f, with no
  // sideways shift. The basis is passed in, so this layout need not be placed.
  ExpectNear(ObjectManager::PlacePosition(behind, {10, 0, 20}, {1, 0, 0}, {0, 0, -1}), {0, 0, 20},
             "behind");
}

TEST_F(CourseTest, AnUntouchedSequenceIsRemovedAfterDAndANewOneFollowsAfterS) {
  ObjectManager* manager = Manager();
  // D shorter than S leaves a gap of about two seconds with no gates, in which removal and
  // replacement can be told apart.
  manager->m_TimeBetweenSequenceDespawn = 3;
  manager->m_TimeBetweenSequenceSpawn = 5;
  EventProbe<Sequence*> despawn(ObjectManager::onSequenceDespawn);
  EventProbe<> notPerfect(ObjectManager::onSequenceNotPerfect);
  Frames(1);
  // A copy of the reference, since the list is emptied at the removal while the gate object itself
  // is checked a frame later.
  const engine::Ref<engine::GameObject> first = manager->sequence().m_Obstacles.front();
  Frames(3 * 60 - 2);
  EXPECT_EQ(despawn.count(), 0);
  Frames(2);
  EXPECT_EQ(despawn.count(), 1);
  EXPECT_EQ(notPerfect.count(), 1) << "rewarded with nothing: no gate was passed";
  EXPECT_TRUE(manager->sequence().m_Obstacles.empty());
  Frames(1);
  EXPECT_FALSE(first) << "its gates are removed";
  EXPECT_TRUE(Coins().empty());
  // This brings the total to 1 + 178 + 2 + 1 + 117 = 299 frames, and two more pass 300. S
  // therefore runs from the first layout, not from its removal at 3 s.
  Frames(2 * 60 - 3);
  EXPECT_TRUE(manager->sequence().m_Obstacles.empty());
  Frames(2);
  EXPECT_FALSE(manager->sequence().m_Obstacles.empty()) << "a new layout at S";
  EXPECT_EQ(despawn.count(), 1);
}

// With D = S every removal falls due in the frame that places a new layout: the layout stays,
// so the course is never left empty.
TEST_F(CourseTest, ANewLayoutIsNotRemovedInTheFrameItAppears) {
  ObjectManager* manager = Manager();
  EventProbe<Sequence*> despawn(ObjectManager::onSequenceDespawn);
  Frames(1);
  engine::Ref<engine::GameObject> shown = manager->sequence().m_Obstacles.front();
  int layouts = 1;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    Frames(1);
    ASSERT_FALSE(manager->sequence().m_Obstacles.empty()) << "at frame " << frame;
    // A changed front gate marks a new layout, as the list is never seen empty here.
    if (manager->sequence().m_Obstacles.front() != shown) {
      shown = manager->sequence().m_Obstacles.front();
      ++layouts;
    }
  }
  // The first layout and four replacements in 20 s.
  EXPECT_EQ(layouts, 5) << "one every S";
  EXPECT_EQ(despawn.count(), 0);
}

// Every gate of the first layout passed at 95 % of top speed, then the car at `carSpeed`
// (units a second) while the reward comes.
class PerfectSequenceTest : public CourseTest {
 protected:
  std::vector<CoinScript*> RewardAfterPerfectPasses(float carSpeed) {
    ObjectManager* manager = Manager();
    manager->m_DelayOnSpawnAfterAttemptedSeq = 1.0f;
    EventProbe<> perfect(ObjectManager::onSequencePerfect);
    Frames(1);
    for (const auto& gate : manager->sequence().m_Obstacles) DriveThrough(Gate(gate), 0.95f);
    // Replaces the velocity left by the last DriveThrough, so that the coins' push depends on
    // `carSpeed` alone.
    car->rigidbody()->SetVelocity(car->transform().forward() * carSpeed);
    Frames(1);
    EXPECT_TRUE(manager->flaggedDone());
    // With the frame before it this makes 59 frames, one short of the 1 s delay; the next two
    // cross it.
    Frames(58);
    EXPECT_EQ(perfect.count(), 0) << "the reward waits the delay";
    Frames(2);
    EXPECT_EQ(perfect.count(), 1);
    EXPECT_TRUE(manager->sequence().m_Obstacles.empty());
    Frames(1);
    return Coins();
  }
  // A coin loses its Rigidbody when it lands, so this may only be asked of coins still in the air.
  static float Speed(const CoinScript* coin) {
    return glm::length(coin->GetComponent<engine::Rigidbody>()->velocity());
  }
};

TEST_F(PerfectSequenceTest, TwiceAsManyCoinsAsGatesAreLaunched) {
  const auto coins = RewardAfterPerfectPasses(21.0f);
  ASSERT_EQ(coins.size(), 10u) << "5 gates, doubled";
  // The limit of 1 separates a launch from the little speed a coin gains by falling in its first
  // frames.
  for (const CoinScript* coin : coins) EXPECT_GT(Speed(coin), 1.0f);
}

TEST_F(PerfectSequenceTest, ACarStandingStillGivesTheCoinsNoPush) {
  const auto coins = RewardAfterPerfectPasses(0.0f);
  ASSERT_EQ(coins.size(), 10u);
  for (const CoinScript* coin : coins) EXPECT_LT(Speed(coin), 1.0f) << "only falling";
}

TEST_F(CourseTest, WhileARewardIsPendingNoLayoutIsPlaced) {
  ObjectManager* manager = Manager();
  // S ends at 2 s, inside the 3 s reward delay, while D at 10 s keeps the ordinary removal out of
  // the way.
  manager->m_TimeBetweenSequenceSpawn = 2;
  manager->m_TimeBetweenSequenceDespawn = 10;
  manager->m_DelayOnSpawnAfterAttemptedSeq = 3;
  EventProbe<> notPerfect(ObjectManager::onSequenceNotPerfect);
  Frames(1);
  // A reference to the live list, so the later checks see it emptied and filled again.
  auto& gates = manager->sequence().m_Obstacles;
  DriveThrough(Gate(gates[0]), 0.5f);  // two thirds: not perfect
  // The other four gates are entered against their arrows and fail, so every gate has been
  // answered and the reward falls due with a single pass.
  for (size_t i = 1; i < gates.size(); ++i) DriveThrough(Gate(gates[i]), 1.0f, false);
  Frames(1);
  Frames(3 * 60 - 2);
  EXPECT_EQ(notPerfect.count(), 0);
  EXPECT_EQ(gates.size(), 5u) << "the spawn timer ran out at 2 s, but the reward is pending";
  Frames(2);
  EXPECT_EQ(notPerfect.count(), 1);
  EXPECT_EQ(Coins().size(), 1u) << "one gate passed";
  EXPECT_TRUE(gates.empty());
  Frames(1);
  EXPECT_FALSE(gates.empty()) << "the new layout comes in the first frame after the reward";
}

TEST_F(CourseTest, TheBuilderStopsForGoodAtGameOver) {
  ObjectManager* manager = Manager();
  EventProbe<Sequence*> despawn(ObjectManager::onSequenceDespawn);
  Frames(1);
  RoundEvents::onGameOver.Raise();
  // Read after game over and compared exactly later: a stopped builder must not touch the timer at
  // all, even over 20 s.
  const float spawn = manager->m_SpawnTimer;
  Frames(20 * 60);
  EXPECT_TRUE(manager->gameOver());
  EXPECT_EQ(manager->m_SpawnTimer, spawn);
  EXPECT_EQ(despawn.count(), 0);
  EXPECT_EQ(manager->sequence().m_Obstacles.size(), 5u) << "the first layout, untouched";
  RoundEvents::startGame.Raise();
  Frames(10 * 60);
  EXPECT_EQ(despawn.count(), 0) << "no round start brings it back";
}

TEST_F(CourseTest, GateResultsAreRelayedAndLogged) {
  ObjectManager* manager = Manager();
  EventProbe<IObstacle*, engine::GameObject*> cleared(ObjectManager::onObjectCleared);
  EventProbe<IObstacle*, engine::GameObject*> failed(ObjectManager::onObjectFailed);
  engine::LogCapture log;
  Frames(1);
  RunThrough* gate = Gate(manager->sequence().m_Obstacles[0]);
  DriveThrough(gate, 1.0f);
  DriveThrough(Gate(manager->sequence().m_Obstacles[1]), 1.0f, false);
  ASSERT_EQ(cleared.count(), 1);
  // The gate passes itself as the obstacle, along with its own object, whereas a cone reports null
  // there.
  EXPECT_EQ(std::get<0>(cleared.calls[0]), gate);
  EXPECT_EQ(std::get<1>(cleared.calls[0]), &gate->gameObject());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_TRUE(log.Contains("ObjectSuccess()"));
  EXPECT_TRUE(log.Contains("ObjectFailed()"));
}
