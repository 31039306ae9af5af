/*
 * Checks balance, highscore and nickname changes and the leaderboard posts against a fake
 * database. The manager works directly on the player record inside DataManager's game data, so
 * that data must have loaded before Instance() first creates the manager; Loaded() keeps this
 * order. A successful change updates the record, announces the new value and stores the game data,
 * and the tests follow this through Announcements and the fake's list of writes. Leaderboard posts
 * run as transactions, which the fake counts separately.
 */
#include "data/PlayerDataManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "data/DataManager.h"
#include "platform/device/WallClock.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"

namespace {

// Records every announcement of the player data manager, in order.
struct Announcements {
  std::vector<std::string> seen;
  Announcements() {
    PlayerDataManager::onCurrencyChangedEvent.Add(this, &Announcements::Coins);
    PlayerDataManager::onPremiumCurrencyChangedEvent.Add(this, &Announcements::Gems);
    PlayerDataManager::onHighscoreChangedEvent.Add(this, &Announcements::Highscore);
    PlayerDataManager::onNickNameChanged.Add(this, &Announcements::Nickname);
  }
  // The events are static and hold this object's address, so each handler added must be removed
  // here; otherwise a later test's change would call into a destroyed object.
  ~Announcements() {
    PlayerDataManager::onCurrencyChangedEvent.Remove(this, &Announcements::Coins);
    PlayerDataManager::onPremiumCurrencyChangedEvent.Remove(this, &Announcements::Gems);
    PlayerDataManager::onHighscoreChangedEvent.Remove(this, &Announcements::Highscore);
    PlayerDataManager::onNickNameChanged.Remove(this, &Announcements::Nickname);
  }
  void Coins(int v) { seen.push_back("coins " + std::to_string(v)); }
  void Gems(int v) { seen.push_back("gems " + std::to_string(v)); }
  void Highscore(int v) { seen.push_back("highscore " + std::to_string(v)); }
  void Nickname(std::string v) { seen.push_back("nickname " + v); }
};

}  // namespace

class PlayerDataManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The clock is pinned because board names contain the date: this day gives Highscores/2024-3
    // and Highscores/2024-3-7.
    engine::WallClock::Pin(LocalTime(2024, 3, 7, 12));
    fake = std::make_shared<engine::FakeHostedDatabase>();
    engine::Online::UseDatabase(fake);
  }
  void TearDown() override {
    engine::WallClock::Unpin();
    EngineTest::TearDown();
  }

  // Loads the game data (a new player's), then creates the player data manager.
  PlayerDataManager& Loaded() {
    DataManager::Instance()->TimeOut = 0.5f;
    Frames(3);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(DataManager::Instance()->gameData);
    return *PlayerDataManager::Instance();
  }
  // Counts from the fake's creation in SetUp, so the tests compare running totals, not the writes
  // of the latest call.
  size_t Stores() const { return fake->writes.size(); }

  std::shared_ptr<engine::FakeHostedDatabase> fake;
};

TEST_F(PlayerDataManagerTest, SharesTheGameDataRecordAndAnnouncesItOnLoad) {
  DataManager::Instance()->TimeOut = 0.5f;
  Frames(3);
  // Listening has to begin before the manager exists, as it announces the loaded values while
  // being created. That is why this test does not use Loaded(), which would create it too early.
  Announcements heard;
  PlayerDataManager& players = *PlayerDataManager::Instance();
  EXPECT_EQ(heard.seen, (std::vector<std::string>{"coins 100", "highscore 0", "gems 10"}));
  // Compares addresses: the manager must share the record rather than copy it, or its changes
  // would be missing when the game data is stored.
  EXPECT_EQ(players.playerData, &DataManager::Instance()->gameData->playerData);
}

TEST_F(PlayerDataManagerTest, BalanceOperationsAnnounceAndStore) {
  Loaded();
  Announcements heard;
  PlayerDataManager::AddCurrency(50);
  EXPECT_EQ(heard.seen, (std::vector<std::string>{"coins 150"}));
  EXPECT_EQ(Stores(), 1u);
  EXPECT_EQ(DataManager::Instance()->gameData->playerData.currency, 150);

  PlayerDataManager::WithdrawCurrency(200);  // callers check the balance first
  PlayerDataManager::AddPremiumCurrency(5);
  PlayerDataManager::WithdrawPremiumCurrency(3);
  // The balance is -50 by now, so the sum is 2147483597 and still fits in an int.
  PlayerDataManager::AddCurrency(std::numeric_limits<int>::max());
  EXPECT_EQ(heard.seen, (std::vector<std::string>{"coins 150", "coins -50", "gems 15", "gems 12",
                                                  "coins 2147483597"}));
  // One store for each of the five operations, including the withdrawal that went below zero.
  EXPECT_EQ(Stores(), 5u);
  // The database holds the record as save text inside a JSON string. Reading it back shows that
  // the last store had the final balance: 10 + 5 - 3 = 12.
  const auto stored =
      GameData::FromSaveText(fake->Value("Players/test-player/GameData").get<std::string>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->playerData.premiumCurrency, 12);
}

TEST_F(PlayerDataManagerTest, UpdatesRefuseNegativeValues) {
  Loaded();
  Announcements heard;
  engine::LogCapture log;
  // Zero is accepted; refusal begins at -1.
  EXPECT_TRUE(PlayerDataManager::UpdatePremium(0));
  EXPECT_FALSE(PlayerDataManager::UpdatePremium(-1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "<PlayerDataManager> Must be greater than 0, newPremium -1 in "
                           "UpdatePremium()"));
  EXPECT_TRUE(PlayerDataManager::UpdateCurrency(40));
  EXPECT_FALSE(PlayerDataManager::UpdateCurrency(-5));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "<PlayerDataManager> Invalid newCurrency -5 in UpdateCurrency"));
  // A refused update leaves no trace beyond its log line: two accepted values, two announcements,
  // two stores.
  EXPECT_EQ(heard.seen, (std::vector<std::string>{"gems 0", "coins 40"}));
  EXPECT_EQ(Stores(), 2u);
}

TEST_F(PlayerDataManagerTest, HighscoreAndNicknameChanges) {
  PlayerDataManager& players = Loaded();
  Announcements heard;
  engine::LogCapture log;
  PlayerDataManager::UpdateHighscore(0);  // equal: only the log line
  EXPECT_TRUE(log.Contains("<PlayerDataManager>: UpdateHighscore: 0"));
  EXPECT_TRUE(heard.seen.empty());
  EXPECT_EQ(Stores(), 0u);
  PlayerDataManager::UpdateHighscore(420);
  // Lower than 420, so it is neither announced nor stored; the two stores counted below come from
  // 420 and the nickname.
  PlayerDataManager::UpdateHighscore(300);
  EXPECT_EQ(players.Highscore(), 420);
  EXPECT_FALSE(PlayerDataManager::IsNicknameSet());
  PlayerDataManager::SetNickname("Ace");
  EXPECT_TRUE(PlayerDataManager::IsNicknameSet());
  EXPECT_EQ(heard.seen, (std::vector<std::string>{"highscore 420", "nickname Ace"}));
  EXPECT_EQ(Stores(), 2u);
}

TEST_F(PlayerDataManagerTest, WithoutGameDataNothingChanges) {
  engine::LogCapture log;
  PlayerDataManager& players = *PlayerDataManager::Instance();  // before the data has loaded
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "<PlayerDataManager>: - LoadPlayerData(): GameData cannot be null"));
  Announcements heard;
  // With no record to change, the calls without a result do nothing, the updates return false, and
  // the getters fall back to 0 and an empty name.
  PlayerDataManager::AddCurrency(10);
  PlayerDataManager::SetNickname("Ace");
  EXPECT_FALSE(PlayerDataManager::UpdateCurrency(10));
  EXPECT_FALSE(PlayerDataManager::UpdatePremium(10));
  EXPECT_EQ(players.Currency(), 0);
  EXPECT_EQ(players.Nickname(), "");
  EXPECT_TRUE(heard.seen.empty());
  EXPECT_EQ(Stores(), 0u);
}

TEST_F(PlayerDataManagerTest, PostsToTheThreeBoardsKeepingTheHigherScore) {
  Loaded();
  PlayerDataManager::SetNickname("Ace");
  // The entries straddle the posted 300: 500 stays, along with its old name, while 100 is
  // replaced, name included. The day's board has no entry yet and gets a new one.
  fake->Put("Highscores/AllTime/test-player", {{"name", "Old"}, {"highscore", 500}});
  fake->Put("Highscores/2024-3/test-player", {{"name", "Old"}, {"highscore", 100}});

  PlayerDataManager::TrySaveHighScoreOnline(300);
  Frames(1);
  EXPECT_EQ(fake->Value("Highscores/AllTime/test-player"),
            nlohmann::json({{"name", "Old"}, {"highscore", 500}}));
  EXPECT_EQ(fake->Value("Highscores/2024-3/test-player"),
            nlohmann::json({{"name", "Ace"}, {"highscore", 300}}));
  EXPECT_EQ(fake->Value("Highscores/2024-3-7/test-player"),
            nlohmann::json({{"name", "Ace"}, {"highscore", 300}}));

  fake->Put("Highscores/2024-3-7/test-player", nullptr);
  PlayerDataManager::TrySaveHighScoreOnline(0);  // 0 is not higher than a missing entry's 0
  EXPECT_TRUE(fake->Value("Highscores/2024-3-7/test-player").is_null());
  // Each call runs one transaction per board, even where the entry is left alone: 3 + 3 = 6.
  EXPECT_EQ(fake->transactionRuns, 6);
}

TEST_F(PlayerDataManagerTest, PostsNothingWithoutNicknameOrIdentifier) {
  Loaded();
  engine::LogCapture log;
  // Without a nickname the call turns to the dialog and the nickname editor instead of posting.
  // This scene has neither, which is what the two log lines report.
  PlayerDataManager::TrySaveHighScoreOnline(300);
  EXPECT_EQ(fake->transactionRuns, 0);
  EXPECT_TRUE(log.Contains("An active ModalDialogUI component is needed in the scene"));
  EXPECT_TRUE(log.Contains("An active EditNicknameUI component is needed in the scene"));

  // With the nickname set, the missing identifier is the one thing left that can stop the post.
  PlayerDataManager::SetNickname("Ace");
  DataManager::Instance()->playerIdentifier.reset();  // as after a failed sign-in
  PlayerDataManager::TrySaveHighScoreOnline(300);
  EXPECT_EQ(fake->transactionRuns, 0);
}

TEST(LeaderboardTransactionTest, DecidesOnTheEntrysCurrentValue) {
  using nlohmann::json;
  struct Case {
    json current;
    int score;
    std::optional<json> expected;
  };
  // No value means the entry is left alone. A missing entry or a missing highscore counts as 0, so
  // a score of 1 is written and 0 is not; a tie also changes nothing. The last case needs a 64-bit
  // comparison: cut to 32 bits, 7000000000 would become -1589934592 and the score 5 would replace
  // it.
  const Case cases[] = {
      {nullptr, 10, json{{"name", "Ace"}, {"highscore", 10}}},
      {nullptr, 0, std::nullopt},
      {json{{"name", "Old"}, {"highscore", 10}}, 10, std::nullopt},
      {json{{"name", "Old"}, {"highscore", 10}}, 11, json{{"name", "Ace"}, {"highscore", 11}}},
      {json{{"name", "Old"}}, 1, json{{"name", "Ace"}, {"highscore", 1}}},
      {json{{"highscore", 7000000000LL}}, 5, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayerDataManager::DecideLeaderboardEntry(c.current, c.score, "Ace"), c.expected)
        << c.current.dump() << " " << c.score;
}
