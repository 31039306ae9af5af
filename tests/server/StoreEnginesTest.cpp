/*
 * Runs the same storage checks against SQLite and PostgreSQL. The fixture turns the test parameter
 * into `db`, a file path or a database address that starts out empty, and the tests open one or
 * two ServerStore objects on it. A second store plays the part of another server process. The last
 * two tests put an HTTP server in front of each store and send clients to both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <thread>

#include <httplib.h>

#include "PostgresCluster.h"
#include "TestServer.h"
#include "platform/online/store/TreeLeaves.h"
#include "server/ServerStore.h"

using engine::DatabasePath;
using nlohmann::json;
using namespace std::chrono;

// The server's storage contract, run against each engine: SQLite and a throwaway PostgreSQL.
class StoreEnginesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      const auto folder = TestFolder();
      // A file left from an earlier run would break tests that count on an empty store, such as
      // the one expecting board version 0.
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      db = (folder / "store.sqlite").string();
      return;
    }
    std::string whyNot;
    PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
    if (!cluster) GTEST_SKIP() << "no PostgreSQL: " << whyNot;
    // The cluster is shared by the whole program, but each test gets a database of its own.
    db = cluster->NewDatabase();
  }
  // The path must be valid, as the parse result is dereferenced without a check.
  static DatabasePath At(const std::string& path) { return *DatabasePath::Parse(path); }
  static json Entry(const std::string& name, int score) {
    return {{"name", name}, {"highscore", score}};
  }

  std::string db;
};

TEST_P(StoreEnginesTest, WritesUnderTagsRulesAndQuota) {
  server::ServerStore store(db);
  const auto node = At("Players/p/GameData");
  // Nesting, a list and a non-ASCII name must all come back unchanged. Single elements can be read
  // by index from 0, so list/1 is the 2.
  const json record = {{"playerData", {{"currency", 5}, {"nickname", "Zoë"}}}, {"list", {1, 2}}};
  const auto first = store.Write(node, record);
  ASSERT_TRUE(first.written());
  EXPECT_EQ(store.Read(node).value, record);
  EXPECT_EQ(store.Read(node).tag, first.current.tag);
  EXPECT_EQ(store.Read(At("Players/p/GameData/list/1")).value, 2);

  // A write with the wrong tag is refused but still returns the current value. The next write
  // succeeds with the first tag, which shows that the refusal changed nothing.
  const auto stale = store.Write(node, {{"x", 1}}, "not-the-tag");
  EXPECT_EQ(stale.status, 412);
  EXPECT_EQ(stale.current.value, record);
  EXPECT_TRUE(store.Write(node, {{"x", 1}}, first.current.tag).written());

  EXPECT_TRUE(store.Write(At("Highscores/AllTime/p"), Entry("A", 50)).written());
  // A score may not go down: 40 against the stored 50 is refused.
  EXPECT_EQ(store.Write(At("Highscores/AllTime/p"), Entry("A", 40)).status, 409);
  EXPECT_EQ(store.Write(At("Players/p/big"), std::string(300 << 10, 'x')).status, 413);
  // Replacing a node counts what it held: twice 200 KiB at one place stays within the quota.
  EXPECT_TRUE(store.Write(At("Players/p/big"), std::string(200 << 10, 'x')).written());
  EXPECT_TRUE(store.Write(At("Players/p/big"), std::string(200 << 10, 'y')).written());
  // 100 KiB alone is less than the 200 KiB just accepted, so it is the sum with `big`, 300 KiB,
  // that goes over the quota.
  EXPECT_EQ(store.Write(At("Players/p/more"), std::string(100 << 10, 'x')).status, 413);

  const server::NewUser user = store.CreateUser();
  EXPECT_EQ(store.UserOfToken(user.token), user.userId);
  EXPECT_FALSE(store.UserOfToken(user.token + "x"));
  EXPECT_TRUE(store.Reachable());
}

// Compares the store's ordered read with the same ordering computed in memory from the whole
// board.
TEST_P(StoreEnginesTest, BoardTopsFromTheIndexMatchTheFullOrdering) {
  server::ServerStore store(db);
  std::mt19937 random(7);
  for (int i = 0; i < 60; ++i) {
    const std::string id = "player" + std::to_string(i);
    const int score = static_cast<int>(random() % 20);  // many ties, broken by key
    ASSERT_TRUE(store.Write(At("Highscores/2024-3-7/" + id), Entry(id, score)).written());
    // Every third player is written twice, the second time with 30 to 49 points, above all first
    // scores (0 to 19). An old score left in the index would put that player in the wrong place or
    // list it twice.
    if (i % 3 == 0) {
      ASSERT_TRUE(store.Write(At("Highscores/2024-3-7/" + id), Entry(id, score + 30)).written());
    }
  }
  const auto board = At("Highscores/2024-3-7");
  const json all = store.Read(board).value;
  // 1 and 10 cut the list, possibly among tied scores, 60 is its exact length and 100 asks for
  // more than there is.
  for (size_t limit : {1u, 10u, 60u, 100u}) {
    const auto expected = engine::treeleaves::OrderedChildren(all, "highscore", limit);
    EXPECT_EQ(store.ReadOrdered(board, "highscore", limit), expected) << limit;
  }
  // A pruned board leaves nothing behind in the index.
  store.PruneBoards(1, sys_days(2024y / March / 20));
  EXPECT_TRUE(store.ReadOrdered(board, "highscore", 10).empty());
}

// Board tops are cached by version: every write that touches a board, through any store on
// the database, must give it a version it never had, and other writes must leave it.
TEST_P(StoreEnginesTest, EveryWriteToABoardGivesItANewVersion) {
  server::ServerStore store(db), otherProcess(db);
  // A board nobody has written to has version 0.
  EXPECT_EQ(store.BoardVersion("AllTime"), 0);
  std::set<int64_t> seen;
  // Tells whether the board's version is new, after checking that both stores report the same one.
  // `seen` is shared by all boards and each call adds to it, so a second call without a write in
  // between would return false.
  const auto changed = [&](const std::string& board) {
    const int64_t version = store.BoardVersion(board);
    EXPECT_EQ(otherProcess.BoardVersion(board), version);
    return seen.insert(version).second;
  };
  ASSERT_TRUE(store.Write(At("Highscores/AllTime/p"), Entry("A", 50)).written());
  EXPECT_TRUE(changed("AllTime"));
  ASSERT_TRUE(otherProcess.Write(At("Highscores/2024-3-7/p"), Entry("A", 5)).written());
  EXPECT_TRUE(changed("2024-3-7"));
  const int64_t allTime = store.BoardVersion("AllTime");

  // Writes elsewhere, and refused ones, leave the board as it was.
  ASSERT_TRUE(store.Write(At("Players/p/GameData"), {{"coins", 1}}).written());
  ASSERT_EQ(store.Write(At("Highscores/AllTime/p"), Entry("A", 40)).status, 409);
  EXPECT_EQ(store.BoardVersion("AllTime"), allTime);

  ASSERT_TRUE(otherProcess.Write(At("Highscores/AllTime/q"), Entry("B", 60)).written());
  EXPECT_TRUE(changed("AllTime"));
  store.PruneBoards(1, sys_days(2024y / March / 20));
  // Pruning counts as a write: with the cut at 2024-3-19 this board is gone, and a top cached
  // under its old version must not be used again.
  EXPECT_TRUE(changed("2024-3-7"));
}

// Two servers on one database, and clients racing read-decide-write increments across both:
// every increment lands exactly once.
TEST_P(StoreEnginesTest, TwoServersOnOneDatabaseKeepTaggedWritesWhole) {
  server::ServerStore storeA(db), storeB(db);
  server::HttpApi::Options options;
  // Declared after the stores, so the servers are destroyed first, while the stores they were
  // given still exist.
  TestServer serverA(storeA, options), serverB(storeB, options);
  httplib::Client signIn(serverA.address());
  const json account = json::parse(signIn.Post("/auth/anonymous", "", "text/plain")->body);
  const std::string node = "/db/Players/" + account["userId"].get<std::string>() + "/counter";
  const httplib::Headers auth = {
      {"Authorization", "Bearer " + account["token"].get<std::string>()}};

  constexpr int kClients = 8, kIncrements = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client a(serverA.address()), b(serverB.address());
      for (int i = 0; i < kIncrements; ++i) {
        for (int attempt = 0;; ++attempt) {
          // Counting the attempt in swaps the roles on every retry as well: client 0 in round 0
          // reads on B and writes on A, and after a 412 reads on A and writes on B.
          httplib::Client& reader = (c + i + attempt) % 2 ? a : b;
          httplib::Client& writer = (c + i + attempt) % 2 ? b : a;
          const auto read = reader.Get(node, auth);
          if (!read || read->status != 200) return void(++failures);
          const json value = json::parse(read->body)["value"];
          httplib::Headers ifMatch = auth;
          ifMatch.emplace("If-Match", read->get_header_value("ETag"));
          const auto write =
              writer.Put(node, ifMatch, std::to_string(value.is_null() ? 1 : value.get<int>() + 1),
                         "application/json");
          if (write && write->status == 200) break;
          // Only a 412 leads to another try, with a new read. Other failures, or a 412 after
          // attempt 500, end this client's thread, so its remaining increments are missing from
          // the total too.
          if (!write || write->status != 412 || attempt > 500) return void(++failures);
        }
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(failures, 0);
  // substr(4) drops the leading "/db/" of the URL, leaving the store's own path, which is read
  // directly without going through HTTP.
  EXPECT_EQ(storeA.Read(At(node.substr(4))).value, kClients * kIncrements);
}

// Each server keeps its own copies of board tops: a score written through one server is in the
// next top that the other answers, however often that top was read before.
TEST_P(StoreEnginesTest, ABoardTopReadOnOneServerHoldsWhatTheOtherJustWrote) {
  server::ServerStore storeA(db), storeB(db);
  TestServer serverA(storeA, {}), serverB(storeB, {});
  httplib::Client a(serverA.address()), b(serverB.address());
  const json account = json::parse(a.Post("/auth/anonymous", "", "text/plain")->body);
  const std::string id = account["userId"];
  const httplib::Headers auth = {
      {"Authorization", "Bearer " + account["token"].get<std::string>()}};
  const std::string top = "/db/Highscores/2024-3?orderBy=highscore&limitToLast=100";
  // The scores rise because the store would refuse a lower one with 409.
  for (int score = 1; score <= 5; ++score) {
    ASSERT_EQ(b.Get(top)->status, 200);  // B's copy, taken before the write
    const auto write =
        a.Put("/db/Highscores/2024-3/" + id, auth, Entry("A", score).dump(), "application/json");
    ASSERT_EQ(write->status, 200);
    // B answered this same query at the start of the round, when the board was empty or held score
    // - 1. Since A has confirmed the write, B must not repeat that answer.
    const json children = json::parse(b.Get(top)->body)["children"];
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]["value"]["highscore"], score);
  }
}

// The values also become part of the test names, where GoogleTest allows only letters, digits and
// underscores. SetUp treats every value but "sqlite" as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Engines, StoreEnginesTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });
