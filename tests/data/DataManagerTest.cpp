#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "abilities/SpecialAbilityItem.h"
#include "car/CarItem.h"
#include "challenges/AccumulateChallenge.h"
#include "data/DateTimeText.h"
#include "data/MyCrypto.h"
#include "data/SaveFile.h"
#include "platform/device/Files.h"
#include "platform/device/WallClock.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"

namespace {

using namespace std::chrono_literals;

int g_loadedRaises = 0;
bool g_recordsPresentWhenRaised = false;
void CountLoaded() {
  ++g_loadedRaises;
  DataManager* manager = DataManager::Instance();
  g_recordsPresentWhenRaised = manager->gameData && manager->dailyChallengeData;
}

// 2024-03-07 12:00 local time; a file "saved" `offset` away from it.
engine::WallClock::TimePoint Noon() { return LocalTime(2024, 3, 7, 12); }

GameData Saved(int coins, std::chrono::system_clock::duration offset) {
  GameData data;
  data.playerData = PlayerData(coins, 1);
  data.timeStamp = DateTimeText::FormatUtc(Noon() + offset);
  return data;
}

}  // namespace

class DataManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::WallClock::Pin(Noon());
    g_loadedRaises = 0;
    g_recordsPresentWhenRaised = false;
    DataManager::OnDataLoaded.Add(&CountLoaded);
    fake = std::make_shared<engine::FakeHostedDatabase>();
    engine::Online::UseDatabase(fake);
  }
  void TearDown() override {
    DataManager::OnDataLoaded.Remove(&CountLoaded);
    DataManager::RegisterGarageCars(nullptr);
    DataManager::RegisterAbilityItems(nullptr);
    engine::WallClock::Unpin();
    EngineTest::TearDown();
  }

  DataManager& Start(float timeOut = 0.5f) {
    manager = DataManager::Instance();
    manager->TimeOut = timeOut;
    manager->SignInTimeOut = timeOut;
    return *manager;
  }
  std::string GameFile() const {
    return engine::Device::PersistentDataPath().string() + "/gameData.json";
  }
  std::string DailyFile() const {
    return engine::Device::PersistentDataPath().string() + "/dailyChallengesData.json";
  }
  std::string RemoteGameData() const { return "Players/test-player/GameData"; }

  std::shared_ptr<engine::FakeHostedDatabase> fake;
  DataManager* manager = nullptr;
};

TEST_F(DataManagerTest, FirstLaunchWithoutNetworkUsesDefaultsAndRaisesOnce) {
  fake->signInError = "network unreachable";
  engine::LogCapture log;
  Start();
  Frames(2);
  EXPECT_FALSE(manager->playerIdentifier);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData, PlayerData(100, 10));
  ASSERT_TRUE(manager->dailyChallengeData);
  EXPECT_EQ(manager->dailyChallengeData->timeStamp, "");
  EXPECT_EQ(g_loadedRaises, 1);
  EXPECT_TRUE(g_recordsPresentWhenRaised);
  EXPECT_TRUE(log.Contains("<DataManager> User signed in successfully:  ()"));
  EXPECT_TRUE(log.Contains("NUUUUUUUUUUUUUUUUUUUUUUUUULLLLLLL"));
  EXPECT_TRUE(log.Contains("<DataManager>: Breaking loop from error"));
  EXPECT_TRUE(fake->reads.empty());
  Frames(10);
  EXPECT_EQ(g_loadedRaises, 1);

  // Without an identifier a store writes the file and nothing else.
  DataManager::StoreGameDataPersistently();
  EXPECT_TRUE(fake->writes.empty());
  EXPECT_EQ(GameData::ReadFromFile(GameFile()), manager->gameData);
}

TEST_F(DataManagerTest, KeepsTheNewerOfTheLocalAndRemoteCopies) {
  struct Case {
    const char* what;
    std::chrono::system_clock::duration localAge, remoteAge;
    int expectedCoins;
  };
  const Case cases[] = {
      {"local newer", -1h, -2h, 1},
      {"remote newer", -2h, -1h, 2},
      {"equal: remote wins", -1h, -1h, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(GameFile());
    Saved(1, c.localAge).WriteToFile(GameFile());
    fake->Put(RemoteGameData(), nlohmann::json::parse(Saved(2, c.remoteAge).GetJsonGameData()));
    if (manager) engine::Destroy(&manager->gameObject());
    Frames(1);
    Start();
    Frames(3);
    ASSERT_TRUE(manager->gameData);
    EXPECT_EQ(manager->playerIdentifier, "test-player");
    EXPECT_EQ(manager->gameData->playerData.currency, c.expectedCoins);
  }
}

TEST_F(DataManagerTest, LateRemoteAnswerIsIgnoredAfterTheTimeOut) {
  Saved(1, -2h).WriteToFile(GameFile());
  fake->Put(RemoteGameData(), nlohmann::json::parse(Saved(2, -1h).GetJsonGameData()));
  engine::LogCapture log;
  Start(0.5f);
  Frames(1);  // signed in
  fake->latencyFrames = 60;
  Frames(29);
  EXPECT_FALSE(manager->gameData);
  EXPECT_EQ(g_loadedRaises, 0);
  Frames(2);
  ASSERT_TRUE(manager->gameData);
  EXPECT_TRUE(log.Contains("<DataManager>: GetServerGameData() - TimedOut: "));
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  EXPECT_EQ(g_loadedRaises, 1);
  Frames(60);
  EXPECT_EQ(fake->pendingCount(), 0u);
  EXPECT_FALSE(manager->serverGameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
}

TEST_F(DataManagerTest, FailedRemoteReadFallsBackToTheFileAtOnce) {
  Saved(1, -2h).WriteToFile(GameFile());
  engine::LogCapture log;
  Start();
  Frames(1);
  fake->readError = "permission denied";
  Frames(2);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  EXPECT_TRUE(log.Contains("<DataManager> GetGameData()  - TASK IS FAULTED:permission denied"));
  EXPECT_TRUE(log.Contains("<DataManager>: Breaking loop from error"));
}

TEST_F(DataManagerTest, OnDataLoadedWaitsForBothRecords) {
  Start(100.0f);
  Frames(1);
  fake->latencyFrames = 20;  // both remote reads answer late, but within the time-out
  Frames(10);
  EXPECT_EQ(g_loadedRaises, 0);
  EXPECT_FALSE(manager->gameData);
  Frames(20);
  EXPECT_EQ(g_loadedRaises, 1);
  EXPECT_TRUE(g_recordsPresentWhenRaised);
}

TEST_F(DataManagerTest, DailyRecordCountsOnlyWhenSavedToday) {
  struct Case {
    const char* what;
    std::chrono::system_clock::duration age;
    bool kept;
  };
  const Case cases[] = {
      {"earlier today", -2h, true},
      {"yesterday", -24h, false},
      {"same day last month", -24h * 29, false},  // 2024-02-07
  };
  fake->signInError = "offline";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DailyChallengeData record;
    record.timeStamp = DateTimeText::FormatLocal(Noon() + c.age);
    record.data.currentCount = 4;
    record.WriteToFile(DailyFile());
    if (manager) engine::Destroy(&manager->gameObject());
    Frames(1);
    Start();
    Frames(2);
    ASSERT_TRUE(manager->dailyChallengeData);
    EXPECT_EQ(manager->dailyChallengeData->data.currentCount, c.kept ? 4 : 0);
  }
}

TEST_F(DataManagerTest, UndecodableFileIsKeptAsideAndTheBackupLoads) {
  Saved(7, -3h).WriteToFile(GameFile());
  Saved(8, -2h).WriteToFile(GameFile());  // the 7-coin file becomes the backup
  ASSERT_TRUE(engine::WriteFileAtomically(GameFile(), "corrupted save text!"));
  ASSERT_TRUE(engine::WriteFileAtomically(DailyFile(), "12345678"));  // not a cipher text
  fake->signInError = "offline";
  engine::LogCapture log;
  Start();
  Frames(2);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 7);
  ASSERT_TRUE(manager->dailyChallengeData);
  EXPECT_EQ(g_loadedRaises, 1);
  int keptAside = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(engine::Device::PersistentDataPath()))
    keptAside += entry.path().string().find(".unreadable-") != std::string::npos;
  EXPECT_EQ(keptAside, 2);
  EXPECT_TRUE(log.Contains("restored from its backup"));
}

TEST_F(DataManagerTest, StoresGoToTheFileAndThePlayersNode) {
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  manager->gameData->playerData.currency = 555;
  DataManager::StoreGameDataPersistently();
  EXPECT_EQ(manager->gameData->versionNumber, engine::Device::ApplicationVersion());
  EXPECT_EQ(manager->gameData->timeStamp, DateTimeText::FormatUtc(Noon()));
  EXPECT_EQ(GameData::ReadFromFile(GameFile()), manager->gameData);
  ASSERT_EQ(fake->writes.size(), 1u);
  EXPECT_EQ(fake->writes[0].first, RemoteGameData());
  EXPECT_EQ(GameData::FromJson(fake->Value(RemoteGameData()).dump()), *manager->gameData);

  AccumulateChallenge challenge(25);
  challenge.currentCount = 3;
  DataManager::SaveDailyChallengesData(challenge);
  EXPECT_EQ(DataManager::DayKey(), "2024-3-7");
  EXPECT_EQ(DataManager::MonthKey(), "2024-3");
  const auto remote = fake->Value("Players/test-player/DailyChallengesData/2024-3-7");
  EXPECT_EQ(remote["data"]["currentCount"], 3);
  EXPECT_EQ(remote["data"]["goalCount"], 25);
  const auto local = DailyChallengeData::ReadFromFile(DailyFile());
  ASSERT_TRUE(local);
  EXPECT_EQ(local->timeStamp, DateTimeText::FormatLocal(Noon()));
  EXPECT_EQ(local->data.goalCount, 25);
}

TEST_F(DataManagerTest, SaveStateNeverWipesRecordsBeforeTheListsLoaded) {
  fake->signInError = "offline";
  Start();
  Frames(2);
  const std::vector<CarData> savedCars = manager->gameData->carData;
  ASSERT_FALSE(savedCars.empty());
  DataManager::SaveState();
  EXPECT_EQ(manager->gameData->carData, savedCars);
  EXPECT_EQ(manager->gameData->specialAbilityData.size(), 8u);

  CarItem car;
  car.Id = "02_PellaHornetItem";
  car.DisplayName = "Pella Hornet";
  car.Tier = 2;
  car.Owned = car.Selected = true;
  car.UpgradeLevelMaxVel = 3;
  car.CopsDestroyed = 9;
  std::vector<CarItem*> garage{&car};
  SpecialAbilityItem shield;
  shield.Name = "ShieldAbility";
  shield.AmountHeld = 2;
  std::vector<SpecialAbilityItem*> abilities{&shield};
  DataManager::RegisterGarageCars(&garage);
  DataManager::RegisterAbilityItems(&abilities);
  DataManager::SaveState();
  ASSERT_EQ(manager->gameData->carData.size(), 1u);
  const CarData& record = manager->gameData->carData[0];
  EXPECT_EQ(record.carItemName, "Pella Hornet");
  EXPECT_EQ(record.tier, 2);
  EXPECT_EQ(record.upgradeLevelMaxVel, 3);
  EXPECT_EQ(record.copsDestroyed, 9);
  EXPECT_EQ(record.color, engine::Color::White());
  EXPECT_EQ(manager->gameData->specialAbilityData,
            (std::vector<SpecialAbilityData>{{"ShieldAbility", 2, 0}}));
  EXPECT_EQ(GameData::ReadFromFile(GameFile()), manager->gameData);
}

TEST_F(DataManagerTest, SetSelectedCarMarksOnlyTheMatchingRecord) {
  fake->signInError = "offline";
  Start();
  Frames(2);
  CarItem car;
  car.Id = "03_VostokBisonItem";
  DataManager::SetSelectedCar(car);
  int selected = 0;
  for (const CarData& record : manager->gameData->carData)
    selected += record.selected ? (record.Id == car.Id ? 1 : 100) : 0;
  EXPECT_EQ(selected, 1);
  car.Id = "no such car";
  DataManager::SetSelectedCar(car);
  for (const CarData& record : manager->gameData->carData) EXPECT_FALSE(record.selected);
}

TEST_F(DataManagerTest, SignInThatNeverAnswersStillLoadsAfterTheTimeOut) {
  fake->latencyFrames = 1000;
  Saved(3, -1h).WriteToFile(GameFile());
  Start(0.5f);
  Frames(40);
  EXPECT_FALSE(manager->playerIdentifier);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 3);
  EXPECT_EQ(g_loadedRaises, 1);
  EXPECT_TRUE(fake->reads.empty());
}

TEST_F(DataManagerTest, TodaysRemoteDailyRecordWinsOverAnOlderLocalOne) {
  DailyChallengeData local;
  local.timeStamp = DateTimeText::FormatLocal(Noon() - 2h);
  local.data.currentCount = 1;
  local.WriteToFile(DailyFile());
  DailyChallengeData remote = local;
  remote.timeStamp = DateTimeText::FormatLocal(Noon() - 1h);
  remote.data.currentCount = 6;
  fake->Put("Players/test-player/DailyChallengesData/2024-3-7",
            nlohmann::json::parse(remote.GetJsonGameData()));
  Start();
  Frames(3);
  ASSERT_TRUE(manager->dailyChallengeData);
  EXPECT_EQ(manager->dailyChallengeData->data.currentCount, 6);
  EXPECT_EQ(manager->localDailyChallengeData, local);
}
