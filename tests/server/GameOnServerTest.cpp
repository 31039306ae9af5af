#include <gtest/gtest.h>

#include <ctime>

#include "EngineFixture.h"
#include "TestServer.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "platform/device/WallClock.h"
#include "platform/online/HttpHostedDatabase.h"
#include "platform/online/Online.h"

using nlohmann::json;

// The game's own data code against the game's server: sign-in, the game data backup and the
// three leaderboard posts.
class GameOnServerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::WallClock::Pin(LocalTime(2024, 3, 7, 12));
    server = std::make_unique<TestServer>(folder() / "server");
    database = std::make_shared<engine::HttpHostedDatabase>(
        server->address(), engine::Device::PersistentDataPath() / "online-credentials.json");
    engine::Online::UseDatabase(database);
  }
  void TearDown() override {
    RestartEngine();  // the client goes before the server
    database.reset();
    server.reset();
    engine::WallClock::Unpin();
    EngineTest::TearDown();
  }
  // Frames, each after the server has answered everything asked so far.
  void AnsweredFrames(int n) {
    for (int i = 0; i < n; ++i) {
      database->WaitUntilIdle();
      Frames(1);
    }
  }
  json Stored(const std::string& path) {
    return server->store().Read(*engine::DatabasePath::Parse(path)).value;
  }

  std::unique_ptr<TestServer> server;
  std::shared_ptr<engine::HttpHostedDatabase> database;
};

TEST_F(GameOnServerTest, BacksUpTheGameDataAndPostsToTheThreeBoards) {
  DataManager::Instance()->TimeOut = 5.0f;
  AnsweredFrames(6);
  ASSERT_TRUE(DataManager::Instance()->gameData);
  ASSERT_TRUE(DataManager::Instance()->playerIdentifier);
  const std::string id = *DataManager::Instance()->playerIdentifier;

  PlayerDataManager::Instance();
  PlayerDataManager::SetNickname("Ace");
  PlayerDataManager::TrySaveHighScoreOnline(300);
  AnsweredFrames(2);
  const json entry = {{"highscore", 300}, {"name", "Ace"}};
  EXPECT_EQ(Stored("Highscores/AllTime/" + id), entry);
  EXPECT_EQ(Stored("Highscores/2024-3/" + id), entry);
  EXPECT_EQ(Stored("Highscores/2024-3-7/" + id), entry);
  const auto backup =
      GameData::FromSaveText(Stored("Players/" + id + "/GameData").get<std::string>());
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->playerData.nickname, "Ace");

  // A lower score leaves the boards as they are.
  PlayerDataManager::TrySaveHighScoreOnline(100);
  AnsweredFrames(2);
  EXPECT_EQ(Stored("Highscores/AllTime/" + id), entry);
}
