#include <gtest/gtest.h>

#include <cstddef>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/BulletMemory.h"

namespace {

// What Bullet frees is handed out again for the same size, except the largest blocks, which go
// back to the heap.
TEST(BulletMemoryTest, FreedBlocksServeTheNextOfTheirSize) {
  engine::BulletMemory::Install();
  const struct {
    size_t size;
    bool kept;
  } cases[] = {{1, true}, {24, true}, {600, true}, {40000, true}, {size_t(1) << 20, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    void* first = btAlignedAlloc(c.size, 16);
    ASSERT_NE(first, nullptr);
    btAlignedFree(first);
    const size_t before = engine::BulletMemory::UpstreamAllocations();
    void* again = btAlignedAlloc(c.size, 16);
    EXPECT_EQ(engine::BulletMemory::UpstreamAllocations() - before, c.kept ? 0u : 1u);
    if (c.kept) {
      EXPECT_EQ(again, first);
    }
    btAlignedFree(again);
  }
  engine::BulletMemory::Trim();
  const size_t before = engine::BulletMemory::UpstreamAllocations();
  btAlignedFree(btAlignedAlloc(600, 16));
  EXPECT_EQ(engine::BulletMemory::UpstreamAllocations() - before, 1u) << "trimmed: none kept";
}

}  // namespace
