/*
 * Checks cached world poses against poses computed afresh from local values, and checks which
 * observers hear of a move. The first test applies a chain of changes above a leaf, filling the
 * caches before each one so that a stale value would show. The second moves, sets and clears
 * observers in a small tree and lists who was told after each step.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {
// The world pose worked out from the local values alone, with no cache involved.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// Walks from the transform up to the root. At each ancestor the position is scaled, then turned,
// then shifted; another order would give a different point. Scales are multiplied axis by axis,
// which is what lossyScale is compared with.
Pose FromLocals(const engine::Transform& t) {
  Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
  for (const engine::Transform* a = t.parent(); a; a = a->parent()) {
    pose.position = a->localRotation() * (a->localScale() * pose.position) + a->localPosition();
    pose.rotation = a->localRotation() * pose.rotation;
    pose.scale = a->localScale() * pose.scale;
  }
  return pose;
}

void ExpectNear(const Vec3& a, const Vec3& b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << "axis " << i;
}
}  // namespace

class TransformTest : public EngineTest {};

// The world pose and matrix are kept between reads; every kind of change above a transform
// must reach it, and be counted there.
TEST_F(TransformTest, TheWorldPoseFollowsEveryChangeAbove) {
  GameObject* top = GameObject::Create("Top");
  GameObject* middle = GameObject::Create("Middle", top);
  GameObject* leaf = GameObject::Create("Leaf", middle);
  GameObject* other = GameObject::Create("Other");
  // Other needs a place and a turn of its own, so that moving middle below it really changes the
  // leaf's world pose.
  other->transform().SetPosition({-5, 1, 2});
  other->transform().SetRotation(engine::Euler(0, 45, 0));
  middle->transform().SetLocalPosition({0, 0, 3});
  leaf->transform().SetLocalPosition({1, 0, 0});

  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  // The changes add up: each case starts from the tree the one before it left, so their order
  // matters.
  const Case cases[] = {
      {"top moved",
       [&] {
         top->transform().SetLocalPosition({10, 0, 0});
       }},
      {"top turned", [&] { top->transform().SetLocalRotation(engine::Euler(0, 90, 0)); }},
      {"top scaled",
       [&] {
         // The leaf is at (1, 0, 3) within top by now. Doubled it is (2, 0, 6), turned by yaw 90
         // it is (6, 0, -2), and shifted by top's (10, 0, 0) it ends at (16, 0, -2).
         top->transform().SetLocalScale({2, 2, 2});
       }},
      {"middle placed in the world",
       [&] {
         middle->transform().SetPositionAndRotation({3, 4, 5}, engine::Euler(30, 0, 0));
       }},
      {"middle written back by physics",
       [&] {
         // Silent or not, this must still refresh the poses below and be counted there.
         middle->transform().SetWorldPoseSilently({-1, 2, 0}, engine::Euler(0, 0, 20));
       }},
      {"middle moved to another parent", [&] { middle->SetParent(other, false); }},
      {"middle moved back, keeping its place", [&] { middle->SetParent(top, true); }},
      {"top translated",
       [&] {
         top->transform().Translate({0, 0, 7});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    (void)leaf->transform().position();  // fill the caches before the change
    (void)leaf->transform().localToWorldMatrix();
    const uint32_t changesBefore = leaf->transform().poseChanges();
    c.apply();
    // The count must change even when middle gets a new parent but keeps its place, so it does not
    // prove that the pose differs.
    EXPECT_NE(leaf->transform().poseChanges(), changesBefore) << "the change is counted below";
    const Pose expected = FromLocals(leaf->transform());
    ExpectNear(leaf->transform().position(), expected.position);
    ExpectNear(leaf->transform().lossyScale(), expected.scale);
    // q and -q are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(leaf->transform().rotation(), expected.rotation)), 1.0f, 1e-5f);
    // glm stores matrices by column, and column 3 holds the translation.
    ExpectNear(Vec3(leaf->transform().localToWorldMatrix()[3]), expected.position);
  }
}

namespace {
// Keeps a change to the observed transform itself apart from one to a transform above it.
struct CountingObserver : engine::TransformObserver {
  int set = 0, ancestorSet = 0;
  void OnTransformSet() override { ++set; }
  void OnAncestorSet() override { ++ancestorSet; }
};
}  // namespace

// Telling the observers skips the subtrees that hold none, so what counts them must follow
// every observer set or cleared and every subtree moved to another parent.
TEST_F(TransformTest, ObserversBelowAreToldWhereverTheirSubtreeMoves) {
  GameObject* car = GameObject::Create("Car");
  GameObject* body = GameObject::Create("Body", car);
  GameObject* sensor = GameObject::Create("Sensor", body);
  GameObject* wheel = GameObject::Create("Wheel", car);
  GameObject* other = GameObject::Create("Other");
  CountingObserver onSensor, onWheel, onCar;
  sensor->transform().SetObserver(&onSensor);
  wheel->transform().SetObserver(&onWheel);
  car->transform().SetObserver(&onCar);

  // Which of the three observers a move of `top` reaches.
  const auto reached = [&](GameObject* top) {
    // The counters are never reset, so copies taken before the move show which of them rose.
    const CountingObserver sensorBefore = onSensor, wheelBefore = onWheel, carBefore = onCar;
    // Shifts by one unit from the present place, so each call is a real change.
    top->transform().SetLocalPosition(top->transform().localPosition() + Vec3(1, 0, 0));
    std::string told;
    if (onSensor.ancestorSet != sensorBefore.ancestorSet) told += "sensor ";
    if (onWheel.ancestorSet != wheelBefore.ancestorSet) told += "wheel ";
    // The car's observer sits on the moved transform itself, so its own count is compared, not the
    // ancestor one.
    if (onCar.set != carBefore.set) told += "car ";
    return told;
  };
  EXPECT_EQ(reached(car), "sensor wheel car ");

  // Clearing one observer must take away only its own share of the car's count, or the sensor
  // would be skipped too.
  wheel->transform().SetObserver(nullptr);
  EXPECT_EQ(reached(car), "sensor car ") << "the sensor still counts below the car";

  body->SetParent(other, true);
  EXPECT_EQ(reached(car), "car ");
  EXPECT_EQ(reached(other), "sensor ") << "the sensor went with its parent";

  body->SetParent(car, false);
  wheel->transform().SetObserver(&onWheel);
  // The way back must be counted as well: other has no observer left below it.
  EXPECT_EQ(reached(other), "");
  EXPECT_EQ(reached(car), "sensor wheel car ");

  sensor->transform().SetObserver(nullptr);
  wheel->transform().SetObserver(nullptr);
  EXPECT_EQ(reached(car), "car ");
  EXPECT_EQ(reached(body), "");
}
