/*
 * Runs the access rules of the online database as plain functions, with no store or network behind
 * them. A path is parsed first, then CheckAccess judges who may read or write there, and
 * CheckEntry judges a new leaderboard value against the stored one. Both answer with an HTTP-like
 * status. The name rules are tested directly and again through the entry check, so that the two
 * can't drift apart.
 */
#include <gtest/gtest.h>

#include "platform/online/store/AccessRules.h"

using engine::Access;
using nlohmann::json;

// The status tells the reasons apart: 401 when nobody is signed in where a user is needed, 403
// when the place is closed to this user, and 400 when the user may write there but the value is
// not a proper entry.
TEST(AccessRulesTest, PlayersOwnTheirNodeLeaderboardsArePublicTheRestIsDenied) {
  // An empty optional stands for a caller who is not signed in.
  const std::optional<std::string> alice = "alice", nobody;
  const json entry = {{"name", "Zoë"}, {"highscore", 12}};
  // For a write, value is the new content, and null means deletion: a player may delete their own
  // node (200) but not their leaderboard entry (400). The read rows pass null as a filler.
  struct Case {
    Access operation;
    const char* path;
    std::optional<std::string> user;
    json value;
    int status;
  };
  // Board names are checked as calendar dates: 2024-2-29 is accepted because 2024 is a leap year,
  // while 2023-2-29, 2024-2-31 and 2024-13 are refused with 403, as an unknown board is. A score
  // must be a whole number from 0 that fits 32 signed bits, so 2147483648 is one too many. An
  // entry has exactly a name and a highscore; an extra key such as admin makes it invalid, and the
  // score can't be written alone.
  const Case cases[] = {
      {Access::Read, "Players/alice/GameData", alice, nullptr, 200},
      {Access::Write, "Players/alice/DailyChallengesData/2024-3-7", alice, json{{"a", 1}}, 200},
      {Access::Write, "Players/alice", alice, nullptr, 200},
      {Access::Read, "Players/bob/GameData", alice, nullptr, 403},
      {Access::Write, "Players/bob/GameData", alice, json{{"a", 1}}, 403},
      {Access::Read, "Players/alice/GameData", nobody, nullptr, 401},
      {Access::Read, "Players", alice, nullptr, 403},
      {Access::Read, "Highscores/AllTime", nobody, nullptr, 200},
      {Access::Read, "Highscores/2024-3-7/bob", nobody, nullptr, 200},
      {Access::Read, "Highscores", alice, nullptr, 403},
      {Access::Write, "Highscores/AllTime/alice", alice, entry, 200},
      {Access::Write, "Highscores/2024-3/alice", alice, entry, 200},
      {Access::Write, "Highscores/2024-12-31/alice", alice, entry, 200},
      {Access::Write, "Highscores/AllTime/bob", alice, entry, 403},
      {Access::Write, "Highscores/AllTime/alice", nobody, entry, 401},
      {Access::Write, "Highscores/AllTime/alice/highscore", alice, 999999, 403},
      {Access::Write, "Highscores/AllTime", alice, json{{"alice", entry}}, 403},
      {Access::Write, "Highscores/Forever/alice", alice, entry, 403},
      {Access::Write, "Highscores/2024-13/alice", alice, entry, 403},
      {Access::Write, "Highscores/2024-2-31/alice", alice, entry, 403},
      {Access::Write, "Highscores/2023-2-29/alice", alice, entry, 403},
      {Access::Write, "Highscores/2024-2-29/alice", alice, entry, 200},
      {Access::Write, "Highscores/0000-1/alice", alice, entry, 403},
      {Access::Write, "Highscores/AllTime/alice", alice, nullptr, 400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", "Z"}}, 400},
      {Access::Write, "Highscores/AllTime/alice", alice,
       json{{"name", "Z"}, {"highscore", 1}, {"admin", true}}, 400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", "Z"}, {"highscore", -1}},
       400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", "Z"}, {"highscore", 1.5}},
       400},
      {Access::Write, "Highscores/AllTime/alice", alice,
       json{{"name", "Z"}, {"highscore", 2147483648LL}}, 400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", "Z"}, {"highscore", "9"}},
       400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", ""}, {"highscore", 1}}, 400},
      {Access::Write, "Highscores/AllTime/alice", alice,
       json{{"name", std::string(65, 'x')}, {"highscore", 1}}, 400},
      {Access::Write, "Highscores/AllTime/alice", alice, json{{"name", 7}, {"highscore", 1}}, 400},
      {Access::Read, "BlacklistedVersions", nobody, nullptr, 200},
      {Access::Write, "BlacklistedVersions", alice, json::array({"1.0.0"}), 403},
      {Access::Write, "BlacklistedVersions/0", alice, "1.0.0", 403},
      {Access::Read, "", alice, nullptr, 403},
      {Access::Write, "", alice, json::object(), 403},
      {Access::Read, "Secrets", alice, nullptr, 403},
  };
  for (const Case& c : cases) {
    const auto path = engine::DatabasePath::Parse(c.path);
    // The refusals below must come from the rules and not from parsing, and the path is
    // dereferenced on the next line.
    ASSERT_TRUE(path) << c.path;
    const engine::Verdict verdict = engine::CheckAccess(c.operation, *path, c.user, &c.value);
    EXPECT_EQ(verdict.status, c.status)
        << (c.operation == Access::Read ? "read " : "write ") << c.path << " as "
        << c.user.value_or("nobody") << " " << c.value.dump() << ": " << verdict.error;
    // Error text and status must agree: the text is empty exactly when the status is 200.
    EXPECT_EQ(verdict.error.empty(), c.status == 200) << c.path;
  }
}

TEST(AccessRulesTest, NicknamesAreCountedAsTheEditorCountsAndHoldNoControls) {
  // The nickname editor counts UTF-16 units: "ö" is one, "😀" two.
  const auto times = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Case {
    std::string name;
    bool valid;
  };
  // The limit is 64 UTF-16 units: 32 emoji of two units just fit, and one more letter makes 65.
  // Counting bytes would wrongly refuse 64 "ö", which take 128 bytes in UTF-8. A single space is a
  // valid name, but control characters, direction marks and broken UTF-8 are not. The NUL row
  // gives its length explicitly, since a plain literal would turn into an empty string.
  const Case cases[] = {
      {times("ö", 64), true},
      {times("ö", 65), false},
      {times("😀", 32), true},
      {times("😀", 32) + "a", false},
      {" ", true},
      {"Zoë 2", true},
      {"", false},
      {std::string(1, '\0'), false},
      {"\n", false},
      {"a\tb", false},
      {"\xc2\x85", false},         // NEL, a C1 control
      {"\xe2\x80\xae", false},     // right-to-left override
      {"abc\xe2\x81\xa6", false},  // left-to-right isolate
      {"\xff", false},
  };
  for (const Case& c : cases) {
    // The replace handler matters for the "\xff" row: by default dump throws on invalid UTF-8
    // instead of printing the name.
    EXPECT_EQ(engine::IsNickname(c.name), c.valid)
        << json(c.name).dump(-1, ' ', true, json::error_handler_t::replace);
    // The score is fixed at a valid 1, so the name alone decides the result.
    EXPECT_EQ(engine::IsLeaderboardEntry({{"name", c.name}, {"highscore", 1}}), c.valid);
  }
}

// CheckEntry takes the path, the stored value and the new one. Going from 40 to 50 passes, from 50
// to 40 is a conflict (409), and null can't remove an entry (400). A whole board can't be written
// at once, and paths outside the leaderboards are not held to the entry format.
TEST(AccessRulesTest, AnEntryNeverGoesDownAndBoardsHoldOnlyEntries) {
  // Dereferences without a check, so it must be given well-formed paths.
  const auto at = [](const char* p) { return *engine::DatabasePath::Parse(p); };
  const json high = {{"name", "A"}, {"highscore", 50}};
  const json low = {{"name", "B"}, {"highscore", 40}};
  EXPECT_EQ(engine::CheckEntry(at("Highscores/AllTime/a"), nullptr, low).status, 200);
  EXPECT_EQ(engine::CheckEntry(at("Highscores/AllTime/a"), low, high).status, 200);
  EXPECT_EQ(engine::CheckEntry(at("Highscores/AllTime/a"), high, low).status, 409);
  EXPECT_EQ(engine::CheckEntry(at("Highscores/AllTime/a"), high, nullptr).status, 400);
  EXPECT_EQ(engine::CheckEntry(at("Highscores/AllTime"), nullptr, {{"a", high}}).status, 403);
  EXPECT_EQ(engine::CheckEntry(at("Highscores/2024-2-30/a"), nullptr, high).status, 403);
  EXPECT_EQ(engine::CheckEntry(at("Players/a/GameData"), nullptr, {{"any", 1}}).status, 200);
}
