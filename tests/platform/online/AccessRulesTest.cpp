#include <gtest/gtest.h>

#include "platform/online/store/AccessRules.h"

using engine::Access;
using nlohmann::json;

TEST(AccessRulesTest, PlayersOwnTheirNodeLeaderboardsArePublicTheRestIsDenied) {
  const std::optional<std::string> alice = "alice", nobody;
  const json entry = {{"name", "Zoë"}, {"highscore", 12}};
  struct Case {
    Access operation;
    const char* path;
    std::optional<std::string> user;
    json value;
    int status;
  };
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
    ASSERT_TRUE(path) << c.path;
    const engine::Verdict verdict = engine::CheckAccess(c.operation, *path, c.user, &c.value);
    EXPECT_EQ(verdict.status, c.status)
        << (c.operation == Access::Read ? "read " : "write ") << c.path << " as "
        << c.user.value_or("nobody") << " " << c.value.dump() << ": " << verdict.error;
    EXPECT_EQ(verdict.error.empty(), c.status == 200) << c.path;
  }
}

TEST(AccessRulesTest, NamesAreBoundedInCharactersNotBytes) {
  // 64 characters of two bytes each are fine; 65 are not.
  std::string name;
  for (int i = 0; i < 64; ++i) name += "ö";
  EXPECT_TRUE(engine::IsLeaderboardEntry({{"name", name}, {"highscore", 0}}));
  EXPECT_FALSE(engine::IsLeaderboardEntry({{"name", name + "ö"}, {"highscore", 0}}));
  EXPECT_TRUE(engine::IsLeaderboardEntry({{"name", " "}, {"highscore", 2147483647}}));
}
