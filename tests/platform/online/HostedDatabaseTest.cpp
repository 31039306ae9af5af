/*
 * Tests the online database from the bottom up: path and body checks, the JSON tree kept in
 * SQLite, the string requests on top of it, and the two databases that game code can talk to.
 * Requests to those databases finish in two stages: the work is done first, and the callback runs
 * later, when completions are dispatched by a frame or by hand. The tests therefore wait or
 * dispatch before they look at results. Callbacks write into local variables by reference, so they
 * must have run before the test returns.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "platform/online/TreeRequests.h"
#include "platform/online/store/DatabasePath.h"
#include "platform/online/store/SqliteTree.h"

using engine::DatabasePath;
using nlohmann::json;

// Parse returns an empty optional for a refused path. Once a path exists, CanHold judges the keys
// and the size of a value meant for it.
TEST(DatabasePathTest, AcceptsOnlyCheckedPaths) {
  struct Case {
    std::string text;
    bool valid;
  };
  // An empty path and a lone slash both name the root. Elsewhere empty segments are refused, as
  // are the characters . $ # [ ], control characters and anything that is not strict UTF-8. The
  // last row shows that proper multi-byte names pass.
  const Case cases[] = {
      {"Players/abc/GameData", true},
      {"/Highscores/2024-3-7/uid", true},
      {"", true},
      {"/", true},
      {"Players/x' OR '1'='1/GameData", true},  // odd but harmless: stored as a literal key
      {"Highscores/AllTime/", false},           // trailing slash: the identifier was empty
      {"a//b", false},
      {"a/./b", false},
      {"a/b.c", false},
      {"a/$b", false},
      {"a/#b", false},
      {"a/[b]", false},
      {std::string("a/b\nc"), false},
      {std::string("a/b\x7f"), false},
      {std::string(769, 'k'), false},
      {"a/\xff", false},          // not UTF-8
      {"a/\xc0\xaf", false},      // an overlong "/"
      {"a/\xed\xa0\x80", false},  // a surrogate
      {"a/Zo\xc3\xab/\xf0\x9f\x98\x80", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DatabasePath::Parse(c.text).has_value(), c.valid) << c.text;

  // Builds 33 segments of one letter: far below the length limit, so the depth is what gets it
  // refused.
  std::string deep;
  for (int i = 0; i < 33; ++i) deep += "/k";
  EXPECT_FALSE(DatabasePath::Parse(deep));
  // The leading slash is dropped, so both spellings name the same node.
  EXPECT_EQ(DatabasePath::Parse("/a/b")->ToString(), "a/b");

  const auto path = *DatabasePath::Parse("Players/p");
  EXPECT_TRUE(path.CanHold(json{{"name", "x"}}));
  EXPECT_FALSE(path.CanHold(json{{"bad.key", 1}}));
  EXPECT_FALSE(path.CanHold(json{{"", 1}}));
  // Keys are checked at all depths, not just at the top of the value.
  EXPECT_FALSE(path.CanHold(json{{"ok", {{"", 1}}}}));
  // 2 << 20 is 2,097,152 characters, refused for size alone.
  EXPECT_FALSE(path.CanHold(std::string(2 << 20, 'x')));
}

// A body must be one complete JSON value with nothing after it, and a refusal must come with a
// message.
TEST(DatabasePathTest, ParsesBodiesStrictly) {
  std::string error;
  EXPECT_EQ(DatabasePath::ParseValue(R"({"a": [1, "x"]})", &error), json({{"a", {1, "x"}}}));
  // The length of 12 is 7 characters of JSON, the NUL and "junk". Without it the string would end
  // at the NUL and look valid. The forty nested arrays are correct JSON, refused for their depth.
  for (const std::string& bad : {std::string("{\"a\":1}\0junk", 12), std::string("{\"a\":1} x"),
                                 std::string(""), std::string(40, '[') + std::string(40, ']')}) {
    // Cleared so that a message from the previous body can't satisfy the check below.
    error.clear();
    EXPECT_FALSE(DatabasePath::ParseValue(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(SqliteTreeTest, StoresAJsonTreeLikeARealtimeDatabase) {
  // SQLite keeps a ":memory:" database in RAM and drops it when it is closed, so the tests share
  // nothing and leave no file.
  engine::SqliteTree tree(":memory:");
  const auto at = [](const char* p) { return *DatabasePath::Parse(p); };
  const json record = {{"carData", json::array()},
                       {"playerData", {{"currency", 100}, {"nickname", "Zoë"}}},
                       {"specialAbilityData", {{{"Name", "Boost"}, {"AmountHeld", 5}}}},
                       {"ratio", 0.5},
                       {"flag", false}};
  tree.Set(at("Players/p/GameData"), record);
  json expected = record;
  expected.erase("carData");  // empty arrays are not stored
  EXPECT_EQ(tree.Get(at("Players/p/GameData")), expected);
  EXPECT_EQ(tree.Get(at("Players/p/GameData/playerData/currency")), 100);
  // Array elements are addressed by their index as a key, yet reading the whole record above gives
  // an array again.
  EXPECT_EQ(tree.Get(at("Players/p/GameData/specialAbilityData/0/Name")), "Boost");
  EXPECT_TRUE(tree.Get(at("Players/p/GameDataX")).is_null());  // a sibling prefix is not a child

  // A write replaces the whole node, including keys it no longer has.
  tree.Set(at("Players/p/GameData/playerData"), {{"highscore", 7}});
  EXPECT_EQ(tree.Get(at("Players/p/GameData/playerData")), json({{"highscore", 7}}));
  // A write below a leaf replaces the leaf; null deletes.
  tree.Set(at("Players/p/GameData/ratio/deeper"), 1);
  EXPECT_EQ(tree.Get(at("Players/p/GameData/ratio")), json({{"deeper", 1}}));
  tree.Set(at("Players/p"), nullptr);
  // p was the last content of the tree, so deleting it must leave no empty parents: the root
  // itself reads as null.
  EXPECT_TRUE(tree.Get(at("")).is_null());
  // A key with a slash would be mistaken for two levels, so the store refuses it even when the
  // caller has not checked.
  EXPECT_THROW(tree.Set(at("a"), json{{"b/c", 1}}), engine::DatabaseError);
}

// Covers the two operations leaderboards rely on: reading the top of a board in order, and
// changing an entry depending on its current value.
TEST(SqliteTreeTest, OrdersChildrenAndRunsTransactions) {
  engine::SqliteTree tree(":memory:");
  const auto board = *DatabasePath::Parse("Highscores/AllTime");
  tree.Set(board, {{"a", {{"highscore", 30}}},
                   {"b", {{"highscore", 10}}},
                   {"c", {{"highscore", 20}}},
                   {"d", {{"name", "no score"}}},
                   {"e", {{"highscore", 30}}}});
  std::vector<std::string> keys;
  // The limit keeps the highest entries but lists them in ascending order. Sorted, the board is d,
  // b (10), c (20), a (30), e (30), and the last three are c, a, e. Equal scores are ordered by
  // key.
  for (auto& [key, value] : tree.OrderedChildren(board, "highscore", 3)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"c", "a", "e"}));
  // The limit exceeds the five children, so all come back, and the one without a highscore sorts
  // first.
  EXPECT_EQ(tree.OrderedChildren(board, "highscore", 10).front().first, "d");

  const auto entry = board.Child("b");
  // An update that returns nothing abandons the transaction: the result is empty and the node
  // stays as it was.
  EXPECT_FALSE(tree.Transaction(entry, [](const json&) { return std::nullopt; }));
  EXPECT_EQ(tree.Get(entry), json({{"highscore", 10}}));
  // The update receives the stored value, here 10, and its result of 11 is both written and
  // returned.
  const auto committed = tree.Transaction(entry, [](const json& current) {
    return std::optional<json>(json{{"highscore", current["highscore"].get<int>() + 1}});
  });
  EXPECT_EQ(committed, json({{"highscore", 11}}));
  EXPECT_EQ(tree.Get(entry), json({{"highscore", 11}}));
  // An update that throws leaves the node as it was.
  EXPECT_THROW(
      tree.Transaction(
          entry, [](const json&) -> std::optional<json> { throw std::runtime_error("boom"); }),
      std::runtime_error);
  EXPECT_EQ(tree.Get(entry), json({{"highscore", 11}}));
}

// The embedded store and its test double answer through these requests: the same key and entry
// rules as the server.
TEST(TreeRequestsTest, KeepTheKeyAndEntryRules) {
  engine::SqliteTree tree(":memory:");
  // The refusals below need this stored 50 to compare against, so the test stops if the write
  // fails.
  ASSERT_EQ(
      engine::treerequests::Write(tree, "Highscores/AllTime/me", R"({"name":"A","highscore":50})")
          .error,
      "");
  struct Case {
    std::string path;
    std::string json;
  };
  // These cover bad keys at two depths, a path that is not UTF-8, bytes after the JSON, a lower
  // score, a deletion, a direction mark in the name, an impossible date and a write to a whole
  // board.
  const Case refused[] = {
      {"Players/me/GameData", R"({"": 1})"},
      {"Players/me/GameData", R"({"a": {"": 1}})"},
      {"Players/me/\xff", "1"},
      {"Players/me/GameData", std::string("{\"a\":1}\0junk", 12)},
      {"Highscores/AllTime/me", R"({"name":"A","highscore":40})"},  // lower than stored
      {"Highscores/AllTime/me", "null"},
      {"Highscores/AllTime/me", R"({"name":"\u202e","highscore":60})"},
      {"Highscores/2024-2-31/me", R"({"name":"A","highscore":1})"},
      {"Highscores/AllTime", R"({"me":{"name":"A","highscore":99}})"},
  };
  for (const Case& c : refused)
    EXPECT_NE(engine::treerequests::Write(tree, c.path, c.json).error, "")
        << c.path << " " << c.json;
  // The rules also apply to what an update returns: 1 is below the stored 50, so nothing is
  // committed.
  const auto lower = engine::treerequests::Transact(tree, "Highscores/AllTime/me", [](const json&) {
    return json{{"name", "A"}, {"highscore", 1}};
  });
  EXPECT_FALSE(lower.committed);
  EXPECT_NE(lower.error, "");
  EXPECT_EQ(tree.Get(*DatabasePath::Parse("Highscores/AllTime/me")),
            json({{"name", "A"}, {"highscore", 50}}));
  // None of the refused writes may leave a trace, not even an empty Players node.
  EXPECT_TRUE(tree.Get(*DatabasePath::Parse("Players")).is_null());
  // The key to sort by is checked like the keys in a path.
  EXPECT_NE(engine::treerequests::ReadOrdered(tree, "Highscores/AllTime", "\xff", 5).error, "");
}

// The engine fixture supplies the frames that deliver completions and a folder for the database
// file.
class EmbeddedDatabaseTest : public EngineTest {};

TEST_F(EmbeddedDatabaseTest, CompletesOnTheMainThreadThroughThePump) {
  auto database = engine::Online::Database();
  std::string userId;
  std::optional<std::string> read;
  bool readDone = false;
  database->SignInAnonymously([&](engine::SignInResult r) {
    EXPECT_EQ(r.error, "");
    userId = r.user.userId;
  });
  engine::Online::Root().Child("Players/me/GameData").SetRawJsonValue(R"({"x": 1})");
  // Issued without waiting for the write above, yet it must see its value: requests take effect in
  // the order they were made.
  engine::Online::Root().Child("Players/me/GameData").GetValue([&](engine::ReadResult r) {
    read = r.json;
    readDone = true;
  });
  // The cast needs Online to be running on the embedded database here. Waiting finishes the work
  // but runs no callback, which the next check relies on.
  static_cast<engine::EmbeddedDatabase&>(*database).WaitUntilIdle();
  EXPECT_FALSE(readDone) << "completions wait for the frame";
  Frames(1);
  EXPECT_TRUE(readDone);
  // The text is written anew from the stored tree, so the space after the colon is gone.
  EXPECT_EQ(read, R"({"x":1})");
  EXPECT_EQ(userId.size(), 28u);

  bool failed = false;
  // The doubled slash makes the path invalid, and the caller learns of it through the callback.
  database->Get("Players//GameData", [&](engine::ReadResult r) { failed = !r.error.empty(); });
  // The REST form has a leading slash and a .json ending; both are removed before the node x is
  // read.
  database->RestGet("/Players/me/GameData/x.json", [&](engine::ReadResult r) { read = r.json; });
  static_cast<engine::EmbeddedDatabase&>(*database).WaitUntilIdle();
  Frames(1);
  EXPECT_TRUE(failed);
  EXPECT_EQ(read, "1");
}

TEST_F(EmbeddedDatabaseTest, KeepsItsIdentityAndDataAcrossRunsForItsOwnerOnly) {
  const auto file = folder() / "hosted.sqlite";
  std::string first, second;
  {
    // The inner scope closes this database before the next one opens the same file, as between two
    // runs of the game.
    engine::EmbeddedDatabase database(file);
    database.SignInAnonymously([&](engine::SignInResult r) { first = r.user.userId; });
    database.Set("Highscores/AllTime/x", R"({"name":"Ann","highscore":5})");
    database.WaitUntilIdle();
    // No engine frame pumps a database created by hand, so the test dispatches itself, after the
    // work is finished.
    database.DispatchCompletions();
  }
  engine::EmbeddedDatabase database(file);
  std::vector<engine::DatabaseChild> children;
  database.SignInAnonymously([&](engine::SignInResult r) { second = r.user.userId; });
  database.GetOrderedByChild("Highscores/AllTime", "highscore", 10,
                             [&](engine::ChildrenResult r) { children = r.children; });
  database.WaitUntilIdle();
  database.DispatchCompletions();
  EXPECT_FALSE(first.empty());
  // The anonymous identity is stored with the data, so signing in again gives the same user.
  EXPECT_EQ(first, second);
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].key, "x");
  EXPECT_EQ(json::parse(children[0].json)["name"], "Ann");

  // Earlier versions let everyone read the file: the next run takes that back.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    struct stat info {};
    // SQLite removes the -wal and -shm files when the last connection closes. They exist here
    // because database is still open.
    ASSERT_EQ(::stat((file.string() + suffix).c_str(), &info), 0);
    // The mask keeps the permission bits; 0600 lets the owner read and write and gives others
    // nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::chmod((file.string() + suffix).c_str(), 0644);
  }
  engine::EmbeddedDatabase again(file);
  // A request and a wait, so that the permissions are looked at after the store has been at work.
  again.SignInAnonymously([](engine::SignInResult) {});
  again.WaitUntilIdle();
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat info {};
    ASSERT_EQ(::stat((file.string() + suffix).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix;
  }
}

// The fake has no frames of its own: each call to DispatchCompletions counts as one, which lets a
// test place a delay, an error or a competing write exactly.
TEST(FakeHostedDatabaseTest, LatencyFailuresAndInterferenceAreTheTestsToSet) {
  engine::FakeHostedDatabase fake;
  fake.Put("Players/p/GameData", {{"a", 1}});
  // With a latency of 2, the first two dispatches deliver nothing and the third brings the value.
  fake.latencyFrames = 2;
  std::optional<std::string> value;
  fake.Get("Players/p/GameData", [&](engine::ReadResult r) { value = r.json; });
  fake.DispatchCompletions();
  fake.DispatchCompletions();
  EXPECT_FALSE(value);
  fake.DispatchCompletions();
  EXPECT_EQ(value, R"({"a":1})");

  fake.latencyFrames = 0;
  fake.readError = "offline";
  std::string error;
  fake.Get("Players/p/GameData", [&](engine::ReadResult r) { error = r.error; });
  fake.DispatchCompletions();
  EXPECT_EQ(error, "offline");

  // A transaction that meets a concurrent change decides again on the fresh value.
  fake.InterfereOnce("Board/p", {{"highscore", 50}});
  // Records the values offered to the update, to prove that it ran twice.
  std::vector<json> seen;
  bool committed = true;
  fake.RunTransaction(
      "Board/p",
      [&](const json& current) -> std::optional<json> {
        seen.push_back(current);
        // The first run sees null and proposes 40. The competing 50 arrives before that is stored,
        // so the update runs again, sees 50 and gives up.
        if (current.is_object() && current.value("highscore", 0) >= 40) return std::nullopt;
        return json{{"highscore", 40}};
      },
      [&](engine::TransactionResult r) { committed = r.committed; });
  fake.DispatchCompletions();
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].is_null());
  EXPECT_FALSE(committed);
  EXPECT_EQ(fake.Value("Board/p"), json({{"highscore", 50}}));
}
