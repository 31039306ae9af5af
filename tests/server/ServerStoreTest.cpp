/*
 * Checks which dated boards PruneBoards removes from a SQLite store, with a fixed day passed in as
 * today.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestServer.h"
#include "server/ServerStore.h"

using nlohmann::json;
using namespace std::chrono;

TEST(ServerStoreTest, PrunesDayAndMonthBoardsThatEndedLongAgo) {
  const auto folder = TestFolder();
  std::filesystem::remove_all(folder);
  server::ServerStore store(folder / "store.sqlite");
  const json entry = {{"name", "A"}, {"highscore", 1}};
  // The names lie on both sides of the cut: 2024-1 ended on January 31 and goes, while 2024-2 ran
  // until February 29 and stays. AllTime has no end date.
  for (const char* board :
       {"AllTime", "2024-1-5", "2024-1", "2024-2", "2024-2-6", "2024-2-7", "2023-12-31", "2024-3"})
    ASSERT_TRUE(
        store.Write(*engine::DatabasePath::Parse(std::string("Highscores/") + board + "/a"), entry)
            .written());
  // 30 days before 2024-3-7 is 2024-2-6: boards that ended before then go.
  auto pruned = store.PruneBoards(30, sys_days(2024y / March / 7));
  // Sorted so that the check does not depend on the order of the returned names.
  std::sort(pruned.begin(), pruned.end());
  EXPECT_EQ(pruned, (std::vector<std::string>{"2023-12-31", "2024-1", "2024-1-5"}));
  const json left = store.Read(*engine::DatabasePath::Parse("Highscores")).value;
  std::vector<std::string> keys;
  for (const auto& [key, value] : left.items()) keys.push_back(key);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"2024-2", "2024-2-6", "2024-2-7", "2024-3", "AllTime"}));
}
