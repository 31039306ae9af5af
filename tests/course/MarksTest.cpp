/*
 * Feeds the cone and the two early marks by calling their trigger and collision handlers directly
 * with the player's car, then steps frames and watches the course builder's static events or the
 * log. Time passes only through Frames, at 60 a second, so each wait is a frame count placed just
 * short of a limit and then just past it.
 */
#include <gtest/gtest.h>

#include "CourseFixture.h"
#include "EventProbe.h"
#include "course/ConeScript.h"
#include "course/Obstacle.h"
#include "course/RoundingMark.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"

using engine::GameObject;

namespace {
// Only the object that was hit is filled in; every other field of the collision keeps its default,
// so this suits handlers that need to know just who struck them.
engine::Collision HitBy(GameObject& object) {
  engine::Collision hit;
  hit.gameObject = &object;
  return hit;
}
}  // namespace

// The shipped cone (which no layout places) beside the course builder.
class ConeTest : public CourseTest {
 protected:
  void SetUp() override {
    CourseTest::SetUp();
    Manager();
    // At 50 units from the car at the origin the two do not touch, so the cone sees just the
    // enters and exits that a test calls by hand.
    cone = engine::Instantiate(*engine::Prefabs::Load("Course/Cone"), {50, 0, 0},
                               engine::Quat(1, 0, 0, 0))
               ->GetComponent<ConeScript>();
    Frames(1);
  }
  engine::Collider& Car() const { return *car->GetComponent<engine::Collider>(); }
  ConeScript* cone = nullptr;
};

TEST_F(ConeTest, StayingRoundTheConeCountsEveryFrameAfterTheTimeAndLeavingCountsOnce) {
  EventProbe<IObstacle*, GameObject*> cleared(ObjectManager::onObjectCleared);
  EXPECT_FALSE(cone->light->activeSelf());
  cone->OnTriggerEnter(Car());
  EXPECT_TRUE(cone->light->activeSelf());
  // 118 frames end just short of 2 s and the next four cross it. Summed frame times may cross a
  // frame early or late, so the first count is only bounded and later ones are measured from it.
  Frames(2 * 60 - 2);
  EXPECT_EQ(cleared.count(), 0) << "not before MaxTimeAlive";
  Frames(4);
  const int counted = cleared.count();
  EXPECT_GE(counted, 1);
  Frames(2);
  EXPECT_EQ(cleared.count(), counted + 2) << "every frame past MaxTimeAlive";
  EXPECT_EQ(std::get<0>(cleared.calls[0]), nullptr) << "a cone has no gate's answers";
  cone->OnTriggerExit(Car());
  // 29 frames are about 0.48 s and two more make 0.52 s, so the last count falls due half a second
  // after the exit.
  Frames(29);
  EXPECT_EQ(cleared.count(), counted + 2) << "no more once the car is out";
  EXPECT_TRUE(cone->light->activeSelf());
  Frames(2);
  EXPECT_EQ(cleared.count(), counted + 3) << "TimeAlive after the car left";
  EXPECT_FALSE(cone->light->activeSelf());
  EXPECT_EQ(cone->GetScore(), 0);
}

TEST_F(ConeTest, HittingTheConeFailsIt) {
  EventProbe<IObstacle*, GameObject*> failed(ObjectManager::onObjectFailed);
  cone->OnTriggerEnter(Car());
  cone->ChildCollisionDetected(HitBy(car->gameObject()));
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(cone->light->activeSelf());
  EXPECT_FALSE(cone->calculatingScore());
}

// The early marks only log, and report nothing to the course builder.
TEST_F(CourseTest, TheEarlyMarksLogWhatTheyNotice) {
  Manager();
  EventProbe<IObstacle*, GameObject*> cleared(ObjectManager::onObjectCleared);
  engine::LogCapture log;
  GameObject* markObject = GameObject::Create("Mark");
  auto* mark = markObject->AddComponent<RoundingMark>();
  auto* obstacle = GameObject::Create("Obstacle")->AddComponent<Obstacle>();
  Frames(1);
  engine::Collider& carCollider = *car->GetComponent<engine::Collider>();
  mark->OnTriggerEnter(carCollider);
  // 20 frames are 0.33 s and 35 are 0.58 s; DriftTimeRequired has to lie between them.
  Frames(20);
  EXPECT_FALSE(log.Contains("DONE"));
  Frames(15);
  EXPECT_TRUE(log.Contains("DONE")) << "inside for more than DriftTimeRequired";
  mark->OnCollisionEnter(HitBy(car->gameObject()));
  EXPECT_TRUE(log.Contains("FAILED"));

  obstacle->OnTriggerEnter(carCollider);
  obstacle->OnTriggerEnter(carCollider);
  EXPECT_EQ(obstacle->obstacleState, ObstacleState::IsOngoing);
  EXPECT_TRUE(log.Contains("Power Up collected, issuing payload for: Obstacle"));
  // Taken before the object expires: the reference turns null once the object is destroyed, which
  // a plain pointer could not show.
  engine::Ref<GameObject> gone(&obstacle->gameObject());
  obstacle->Expire();
  EXPECT_TRUE(log.Contains("Power Up has expired, removing after a delay for: Obstacle"));
  Frames(10 * 60 + 2);
  EXPECT_FALSE(gone);
  EXPECT_EQ(cleared.count(), 0);
}
