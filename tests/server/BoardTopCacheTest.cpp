/*
 * Checks when the cache renders a board's top again and when it hands out the one it holds. Get
 * takes a board name, a length, the time the request arrived and a Source of two callbacks, one
 * reading the version and one rendering. FakeBoard supplies both and counts the calls, so the
 * tests can tell a cached answer from a fresh one.
 */
#include "server/BoardTopCache.h"

#include <gtest/gtest.h>

#include <stdexcept>

using server::BoardTopCache;
using Clock = BoardTopCache::Clock;

namespace {
// A board in storage: its version and what rendering it gives, with counts of the asks.
struct FakeBoard {
  int64_t version = 1;
  std::string top = "top@1";
  int versionReads = 0;
  int renders = 0;
  bool failing = false;

  // Version and text change together, since the cache notices a write by the version alone.
  void Write(const std::string& newTop) {
    ++version;
    top = newTop;
  }
  // Both callbacks hold this board's address, so the board must outlive the source. Failure is
  // placed in the version read, the call that comes before rendering.
  BoardTopCache::Source source() {
    return {[this] {
              ++versionReads;
              if (failing) throw std::runtime_error("storage down");
              return version;
            },
            [this] {
              ++renders;
              return top;
            }};
  }
};
}  // namespace

TEST(BoardTopCache, RendersOncePerVersionAndNeverServesAnOlderTop) {
  BoardTopCache cache;
  FakeBoard board;
  EXPECT_EQ(*cache.Get("AllTime", 100, Clock::now(), board.source()), "top@1");
  EXPECT_EQ(*cache.Get("AllTime", 100, Clock::now(), board.source()), "top@1");
  EXPECT_EQ(board.renders, 1);
  EXPECT_EQ(board.versionReads, 2);  // the second read only checked the version

  board.Write("top@2");
  EXPECT_EQ(*cache.Get("AllTime", 100, Clock::now(), board.source()), "top@2");
  EXPECT_EQ(board.renders, 2);

  // Another length or board is a top of its own.
  board.Write("top@3");
  EXPECT_EQ(*cache.Get("AllTime", 10, Clock::now(), board.source()), "top@3");
  EXPECT_EQ(*cache.Get("2024-3", 100, Clock::now(), board.source()), "top@3");
  // The two earlier renders plus one for each new combination of name and length.
  EXPECT_EQ(board.renders, 4);
}

TEST(BoardTopCache, ARequestOlderThanTheTopTakesItWithoutAsking) {
  BoardTopCache cache;
  FakeBoard board;
  const Clock::time_point before = Clock::now();
  cache.Get("AllTime", 100, Clock::now(), board.source());
  board.Write("top@2");
  // Whatever finished before this request arrived is in the top taken after it.
  EXPECT_EQ(*cache.Get("AllTime", 100, before, board.source()), "top@1");
  // The single read belongs to the first Get; the older request added none.
  EXPECT_EQ(board.versionReads, 1);
  EXPECT_EQ(*cache.Get("AllTime", 100, Clock::now(), board.source()), "top@2");
}

TEST(BoardTopCache, AFailedAskLeavesTheNextReaderToAskAgain) {
  BoardTopCache cache;
  FakeBoard board;
  board.failing = true;
  EXPECT_THROW(cache.Get("AllTime", 100, Clock::now(), board.source()), std::runtime_error);
  board.failing = false;
  EXPECT_EQ(*cache.Get("AllTime", 100, Clock::now(), board.source()), "top@1");
}

TEST(BoardTopCache, KeepsAtMostItsNumberOfTopsDroppingTheLeastRecentlyUsed) {
  BoardTopCache cache(2);
  FakeBoard board;
  // One board serves all three names, so renders counts the misses of the whole cache.
  cache.Get("a", 100, Clock::now(), board.source());
  cache.Get("b", 100, Clock::now(), board.source());
  // This hit makes "a" more recently used than "b", which decides what "c" pushes out of the two
  // places.
  cache.Get("a", 100, Clock::now(), board.source());
  cache.Get("c", 100, Clock::now(), board.source());  // "b" goes
  EXPECT_EQ(board.renders, 3);
  cache.Get("a", 100, Clock::now(), board.source());
  EXPECT_EQ(board.renders, 3);
  cache.Get("b", 100, Clock::now(), board.source());
  EXPECT_EQ(board.renders, 4);
}
