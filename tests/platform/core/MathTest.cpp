/*
 * Checks that SmoothDamp moves toward its target without overshooting, and that the number and
 * vector forms agree.
 */
#include "platform/core/Math.h"

#include <gtest/gtest.h>

using engine::Vec3;

// Numbers and vectors smooth the same way; neither passes its target.
TEST(SmoothDampTest, ApproachesWithoutPassingAndVectorsFollowNumbers) {
  float value = 0.0f, speed = 0.0f;
  Vec3 point(0.0f), velocity(0.0f);
  float last = value;
  for (int frame = 0; frame < 120; ++frame) {
    value = engine::SmoothDamp(value, 10.0f, speed, 0.3f, 1.0f / 60.0f);
    point = engine::SmoothDamp(point, Vec3(10.0f, 0.0f, 0.0f), velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_GE(value, last) << "frame " << frame;
    ASSERT_LE(value, 10.0f) << "frame " << frame;
    // Compared exactly: along one axis the vector form must give the very value of the number
    // form, not a close one.
    ASSERT_EQ(point.x, value) << "frame " << frame;
    last = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST(SmoothDampTest, AStepThatWouldPassTheTargetStopsOnIt) {
  struct Case {
    float from, to, speed;
  };
  // At speed 50 a step of 0.1 seconds could cover 5 units with the target only 1 away; the second
  // case mirrors this downward.
  for (const Case c : {Case{0.0f, 1.0f, 50.0f}, Case{1.0f, 0.0f, -50.0f}}) {
    float speed = c.speed;
    EXPECT_EQ(engine::SmoothDamp(c.from, c.to, speed, 0.1f, 0.1f), c.to) << c.from;
    EXPECT_EQ(speed, 0.0f);
    Vec3 velocity(c.speed, 0.0f, 0.0f);
    const Vec3 to(c.to, 0.0f, 0.0f);
    EXPECT_EQ(engine::SmoothDamp(Vec3(c.from, 0.0f, 0.0f), to, velocity, 0.1f, 0.1f), to);
    EXPECT_EQ(velocity, Vec3(0.0f));
  }
}
