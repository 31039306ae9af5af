/*
 * Checks that sixty empty frames add up to one second of game time.
 */
#include "EngineFixture.h"

TEST_F(EngineTest, EmptyFramesAdvanceTime) {
  Frames(60);
  EXPECT_NEAR(engine::Time::time, 1.0, 1e-5);
}
