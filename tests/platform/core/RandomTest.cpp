/*
 * Draws in step from two equally seeded generators and a differently seeded third, checking
 * repeatability and range limits.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  engine::Random a(42), b(42), c(43);
  bool differs = false;
  int seenLow = 0, seenHigh = 0;
  for (int i = 0; i < 10000; ++i) {
    const float v = a.Value();
    EXPECT_EQ(v, b.Value());
    differs |= v != c.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    const int n = a.Range(3, 6);
    // The result is dropped: b must use up the same draws as a, or the next Value() pair would
    // differ.
    b.Range(3, 6);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 6) << "the upper bound is excluded";
    seenLow += n == 3;
    seenHigh += n == 5;
    const float f = a.Range(-2.0f, 2.0f);
    b.Range(-2.0f, 2.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(differs);
  // Range(3, 6) yields 3, 4 or 5, so about 3333 of each are expected in 10000 draws.
  EXPECT_GT(seenLow, 3000);
  EXPECT_GT(seenHigh, 3000);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
}
