/*
 * Checks how the player's saves are loaded, compared and stored. On start the data manager signs
 * in, reads the local files and the player's nodes in the database, picks one copy of each record
 * and raises OnDataLoaded once. A fake database lets tests delay or fail an answer; one fixture
 * uses the embedded SQLite database instead. The clock is pinned at noon, so stamps are exact, and
 * coin amounts tell which copy was loaded. Answers arrive as frames are stepped, so a fault meant
 * only for the reads is set after the frame that signs in.
 */
#include "data/DataManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <fstream>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "base/SpecialAbilityItem.h"
#include "car/CarItem.h"
#include "challenges/AccumulateChallenge.h"
#include "data/DateTimeText.h"
#include "data/MyCrypto.h"
#include "data/SaveFile.h"
#include "platform/core/Assets.h"
#include "platform/device/BuildSettings.h"
#include "platform/device/Files.h"
#include "platform/device/WallClock.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/FakeHostedDatabase.h"
#include "platform/online/Online.h"
#include "platform/online/store/SqliteTree.h"

namespace {

using namespace std::chrono_literals;

int g_loadedRaises = 0;
bool g_recordsPresentWhenRaised = false;
// Looks at the records at the moment of the raise, since checking them after the frames would not
// show that they were there in time.
void CountLoaded() {
  ++g_loadedRaises;
  DataManager* manager = DataManager::Instance();
  g_recordsPresentWhenRaised = manager->gameData && manager->dailyChallengeData;
}

// 2024-03-07 12:00 local time; a file "saved" `offset` away from it.
engine::WallClock::TimePoint Noon() { return LocalTime(2024, 3, 7, 12); }

// The stamp is UTC with the offset from noon; a save number of 0 stands for a file that has none,
// as earlier versions wrote.
GameData Saved(int coins, std::chrono::system_clock::duration offset, int saveNumber = 0) {
  GameData data;
  data.playerData = PlayerData(coins, 1);
  data.timeStamp = DateTimeText::FormatUtc(Noon() + offset);
  data.saveNumber = saveNumber;
  return data;
}

// A record as the hosted database keeps it: the save text as a JSON string.
template <typename Record>
nlohmann::json CopyOf(const Record& record) {
  return record.GetSaveText();
}
// A copy that cannot be read becomes a default record, so the caller's comparison has a value to
// fail on instead of an empty optional.
template <typename Record>
Record RecordOf(const nlohmann::json& copy) {
  EXPECT_TRUE(copy.is_string()) << copy.dump();
  return Record::FromSaveText(copy.is_string() ? copy.get<std::string>() : "").value_or(Record());
}

}  // namespace

class DataManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // With the clock standing still, two saves made in one test carry the same time stamp; only
    // the save number can order them.
    engine::WallClock::Pin(Noon());
    g_loadedRaises = 0;
    g_recordsPresentWhenRaised = false;
    DataManager::OnDataLoaded.Add(&CountLoaded);
    fake = std::make_shared<engine::FakeHostedDatabase>();
    engine::Online::UseDatabase(fake);
  }
  void TearDown() override {
    DataManager::OnDataLoaded.Remove(&CountLoaded);
    // Tests register the addresses of lists on their own stack, which are gone by now; clearing
    // them keeps a later save from reading them.
    DataManager::RegisterGarageCars(nullptr);
    DataManager::RegisterAbilityItems(nullptr);
    engine::WallClock::Unpin();
    EngineTest::TearDown();
  }

  DataManager& Start(float timeOut = 0.5f) {
    // After the previous manager was destroyed and a frame has run, this gives a new one that
    // loads afresh. The time-outs are set before the next frame, when the waiting starts to count.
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
  EXPECT_FALSE(log.Contains("successfully")) << "a sign-in without an account is no success";
  EXPECT_TRUE(log.Contains("<DataManager> Not signed in (network unreachable)"));
  EXPECT_FALSE(engine::Online::IsOfflineFallback()) << "not a server's client: nothing to leave";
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
    int localNumber, remoteNumber;
    int expectedCoins;
  };
  // The expected rule: when both copies have a save number, the higher one wins whatever the
  // stamps say, so 8 beats 7 even with a clock set back two hours. When either number is 0, the
  // later stamp wins, and a tie goes to the remote copy. Coins of 1 mean the file was taken, 2 the
  // remote copy.
  const Case cases[] = {
      {"local newer", -1h, -2h, 0, 0, 1},
      {"remote newer", -2h, -1h, 0, 0, 2},
      {"equal stamps of earlier versions: remote wins", -1h, -1h, 0, 0, 2},
      // Two saves within a second, the process killed before the second reached the copy.
      {"same second, local saved after", -1h, -1h, 8, 7, 1},
      {"same second, remote saved after", -1h, -1h, 7, 8, 2},
      {"clock set back after the remote save", -3h, -1h, 8, 7, 1},
      {"a file of an earlier version against a numbered copy", -1h, -2h, 0, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writing over an existing file would turn it into the backup, so each case starts without
    // one.
    std::filesystem::remove(GameFile());
    Saved(1, c.localAge, c.localNumber).WriteToFile(GameFile());
    fake->Put(RemoteGameData(), CopyOf(Saved(2, c.remoteAge, c.remoteNumber)));
    // Null only in the first case. Destroying takes effect with the next frame, so that frame must
    // run before Start asks for an instance.
    if (manager) engine::Destroy(&manager->gameObject());
    Frames(1);
    Start();
    Frames(3);
    ASSERT_TRUE(manager->gameData);
    EXPECT_EQ(manager->playerIdentifier, "test-player");
    EXPECT_EQ(manager->gameData->playerData.currency, c.expectedCoins);
  }
}

TEST_F(DataManagerTest, TheNextStartLoadsASaveWhoseCopyWasLost) {
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  manager->gameData->playerData.currency = 10;
  DataManager::StoreGameDataPersistently();
  // The same second, the next save replaces the file; the process dies before the copy is made.
  manager->gameData->playerData.currency = 20;
  // The file is written although the copy fails, which leaves 20 on disk and 10 in the database
  // under equal stamps. A tie on the stamp would go to the remote copy, so only the save number
  // can bring back the 20.
  fake->writeError = "killed";
  DataManager::StoreGameDataPersistently();
  fake->writeError = "";
  EXPECT_EQ(RecordOf<GameData>(fake->Value(RemoteGameData())).playerData.currency, 10);

  engine::Destroy(&manager->gameObject());
  Frames(1);
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 20);
  DataManager::StoreGameDataPersistently();
  EXPECT_EQ(RecordOf<GameData>(fake->Value(RemoteGameData())).playerData.currency, 20);
}

TEST_F(DataManagerTest, ACopyInPlainJsonIsNotTrusted) {
  // What earlier versions kept, edited by hand: more coins and a later time stamp.
  Saved(1, -2h).WriteToFile(GameFile());
  // Parsed JSON makes the node an object, where a save is stored as one string. Its stamp lies 26
  // hours after the file's, so if it were accepted it would win and show 999999 coins.
  fake->Put(RemoteGameData(), nlohmann::json::parse(Saved(999999, +24h).GetJsonGameData()));
  engine::LogCapture log;
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  EXPECT_FALSE(manager->serverGameData);
  EXPECT_TRUE(log.Contains("holds an unprotected copy; it is ignored"));

  // A copy that is not a save text of this installation is a failed read.
  fake->Put(RemoteGameData(), "bm90IGEgc2F2ZQ==");
  engine::Destroy(&manager->gameObject());
  Frames(1);
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  // This one is a string, so it gets past the check for plain JSON and is reported as a failed
  // read instead.
  EXPECT_TRUE(log.Contains("<DataManager> GetGameData()  - TASK IS FAULTED:"));
}

TEST_F(DataManagerTest, LateRemoteAnswerIsIgnoredAfterTheTimeOut) {
  Saved(1, -2h).WriteToFile(GameFile());
  fake->Put(RemoteGameData(), CopyOf(Saved(2, -1h)));
  engine::LogCapture log;
  Start(0.5f);
  Frames(1);  // signed in
  // Set after the sign-in frame, so only the reads are slow. One second of delay stands against a
  // time-out of half a second: after 30 frames the load still waits, two more take it past the
  // limit.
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
  // Two frames are enough here, far less than the 30 of the time-out: an error ends the wait at
  // once.
  Frames(2);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  EXPECT_TRUE(log.Contains("<DataManager> GetGameData()  - TASK IS FAULTED:permission denied"));
  EXPECT_TRUE(log.Contains("<DataManager>: Breaking loop from error"));
}

TEST_F(DataManagerTest, OnDataLoadedWaitsForBothRecords) {
  // A time-out of 100 seconds cannot be reached in these 31 frames, so only the answers can end
  // the wait.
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
  // The last case shares the day number 7 with today, so a comparison of the day alone would keep
  // it.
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
  // Written directly, not through the record, so that the good 7-coin backup is not replaced by
  // the 8-coin file.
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
  // One for the game data and one for the daily record; the latter has no backup, yet the load
  // still completes.
  EXPECT_EQ(keptAside, 2);
  EXPECT_TRUE(log.Contains("restored from its backup"));
}

// Without the passphrase every save looks undecodable; none may be moved aside for that.
TEST_F(DataManagerTest, WithoutTheKeyNoSaveIsSetAside) {
  Saved(7, -3h).WriteToFile(GameFile());
  Saved(8, -2h).WriteToFile(GameFile());
  // Taken byte for byte, so that a rewrite of either file shows as well as a move.
  const auto before = engine::ReadWholeFile(GameFile());
  const auto backupBefore = engine::ReadWholeFile(savefile::BackupOf(GameFile()));
  engine::LogCapture log;
  engine::Assets::SetRoot(folder() / "no-assets");
  engine::BuildSettings::Reload();
  ASSERT_EQ(MyCrypto::hash(), "");
  fake->signInError = "offline";
  Start();
  Frames(2);
  engine::Assets::SetRoot(std::filesystem::path(SIRENS_SOURCE_DIR) / "assets");
  engine::BuildSettings::Reload();
  EXPECT_EQ(engine::ReadWholeFile(GameFile()), before);
  EXPECT_EQ(engine::ReadWholeFile(savefile::BackupOf(GameFile())), backupBefore);
  for (const auto& entry :
       std::filesystem::directory_iterator(engine::Device::PersistentDataPath()))
    EXPECT_EQ(entry.path().string().find(".unreadable-"), std::string::npos) << entry.path();
  EXPECT_TRUE(log.Contains("No save passphrase"));
}

TEST_F(DataManagerTest, StoresGoToTheFileAndThePlayersNode) {
  Start();
  Frames(3);
  ASSERT_TRUE(manager->gameData);
  manager->gameData->playerData.currency = 555;
  DataManager::StoreGameDataPersistently();
  // The store stamps version and time into the record in memory before writing, which is why file
  // and copy can be compared with it as a whole.
  EXPECT_EQ(manager->gameData->versionNumber, engine::Device::ApplicationVersion());
  EXPECT_EQ(manager->gameData->timeStamp, DateTimeText::FormatUtc(Noon()));
  EXPECT_EQ(GameData::ReadFromFile(GameFile()), manager->gameData);
  ASSERT_EQ(fake->writes.size(), 1u);
  EXPECT_EQ(fake->writes[0].first, RemoteGameData());
  EXPECT_EQ(RecordOf<GameData>(fake->Value(RemoteGameData())), *manager->gameData);

  AccumulateChallenge challenge(25);
  challenge.currentCount = 3;
  DataManager::SaveDailyChallengesData(challenge);
  // Day and month are not padded with zeros. The key names the node, so each day has its own daily
  // record, while the game data has one node that is overwritten.
  EXPECT_EQ(DataManager::DayKey(), "2024-3-7");
  EXPECT_EQ(DataManager::MonthKey(), "2024-3");
  const auto remote =
      RecordOf<DailyChallengeData>(fake->Value("Players/test-player/DailyChallengesData/2024-3-7"));
  EXPECT_EQ(remote.data.currentCount, 3);
  EXPECT_EQ(remote.data.goalCount, 25);
  const auto local = DailyChallengeData::ReadFromFile(DailyFile());
  ASSERT_TRUE(local);
  // The daily stamp is local time, since the record counts for the player's calendar day; the game
  // data uses UTC.
  EXPECT_EQ(local->timeStamp, DateTimeText::FormatLocal(Noon()));
  EXPECT_EQ(local->data.goalCount, 25);
}

TEST_F(DataManagerTest, SaveStateNeverWipesRecordsBeforeTheListsLoaded) {
  fake->signInError = "offline";
  Start();
  Frames(2);
  const std::vector<CarData> savedCars = manager->gameData->carData;
  ASSERT_FALSE(savedCars.empty());
  // No list is registered yet, so there is nothing to copy from; the loaded cars and the eight
  // abilities must survive.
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
  // The list's cars first; the records of cars the list does not hold stay as they were.
  ASSERT_EQ(manager->gameData->carData.size(), savedCars.size());
  const std::vector<CarData>& records = manager->gameData->carData;
  for (const CarData& kept : savedCars) {
    // The one record that the list's car replaced; equal sizes above mean it took the place of a
    // saved one and was not added.
    if (kept.Id == car.Id) continue;
    EXPECT_NE(std::find(records.begin(), records.end(), kept), records.end()) << kept.Id;
  }
  const CarData& record = manager->gameData->carData[0];
  EXPECT_EQ(record.carItemName, "Pella Hornet");
  EXPECT_EQ(record.tier, 2);
  EXPECT_EQ(record.upgradeLevelMaxVel, 3);
  EXPECT_EQ(record.copsDestroyed, 9);
  EXPECT_EQ(record.color, engine::Color::White());
  // Abilities behave differently from cars: the registered list replaces the records altogether,
  // so one remains of eight.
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
  // A selected match adds 1 and a wrong selection 100, so a sum of 1 means the matching record
  // alone is marked.
  for (const CarData& record : manager->gameData->carData)
    selected += record.selected ? (record.Id == car.Id ? 1 : 100) : 0;
  EXPECT_EQ(selected, 1);
  car.Id = "no such car";
  DataManager::SetSelectedCar(car);
  // An unknown Id still clears the old selection and leaves no car marked.
  for (const CarData& record : manager->gameData->carData) EXPECT_FALSE(record.selected);
}

TEST_F(DataManagerTest, SignInThatNeverAnswersStillLoadsAfterTheTimeOut) {
  fake->latencyFrames = 1000;
  Saved(3, -1h).WriteToFile(GameFile());
  Start(0.5f);
  // 40 frames are 0.67 s, past the half second allowed, while the sign-in would need 1000 frames.
  // Without an identifier no remote read is started.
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
  // Both are from today, so the day check passes for both and the later stamp, an hour after the
  // other, has to decide.
  remote.timeStamp = DateTimeText::FormatLocal(Noon() - 1h);
  remote.data.currentCount = 6;
  fake->Put("Players/test-player/DailyChallengesData/2024-3-7", CopyOf(remote));
  Start();
  Frames(3);
  ASSERT_TRUE(manager->dailyChallengeData);
  EXPECT_EQ(manager->dailyChallengeData->data.currentCount, 6);
  EXPECT_EQ(manager->localDailyChallengeData, local);
}

TEST_F(DataManagerTest, StartUpRemovesUnfinishedSavesAndNothingElse) {
  const auto data = engine::Device::PersistentDataPath();
  std::filesystem::create_directories(data);
  // A child that exits at once and is reaped leaves a process id that belongs to no running
  // process. _exit ends the child without running the test program's own clean-up.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string gonePid = std::to_string(gone);
  Saved(1, -2h).WriteToFile(GameFile());
  ::chmod(GameFile().c_str(), 0644);  // as an earlier version may have left it

  // Each holds a later save that was never finished: none of them may be loaded.
  const std::vector<std::string> unfinished = {
      "gameData.json.tmp" + gonePid, "gameData.json.bak.tmp" + gonePid,
      "dailyChallengesData.json.tmp" + gonePid,
      "gameData.json.tmp" + std::to_string(getpid())};  // an earlier process with this id
  // Near misses that must stay: no process id, an id followed by a letter, process 1, which is
  // always running, another file's name, and an X in place of the dot.
  const std::vector<std::string> others = {
      "gameData.json.tmp", "gameData.json.tmp12x", "gameData.json.tmp1" /* a live process */,
      "settings.json.tmp" + gonePid, "gameData.jsonXtmp" + gonePid};
  for (const auto& names : {unfinished, others})
    for (const std::string& name : names)
      std::ofstream(data / name) << Saved(99, -1h, 5).GetSaveText();

  fake->signInError = "offline";
  Start();
  Frames(2);
  ASSERT_TRUE(manager->gameData);
  EXPECT_EQ(manager->gameData->playerData.currency, 1);
  for (const std::string& name : unfinished)
    EXPECT_FALSE(std::filesystem::exists(data / name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
  struct stat info {};
  ASSERT_EQ(::stat(GameFile().c_str(), &info), 0);
  // Loading narrowed the mode from 0644 to reading and writing by the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The game data with the embedded database of the data folder, as the game runs offline.
class DataManagerOnDeviceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::WallClock::Pin(Noon());
  }
  void TearDown() override {
    RestartEngine();
    engine::WallClock::Unpin();
    EngineTest::TearDown();
  }
  // Starts the data manager and runs frames until it has loaded.
  DataManager& Loaded() {
    DataManager* manager = DataManager::Instance();
    auto& database = static_cast<engine::EmbeddedDatabase&>(*engine::Online::Database());
    for (int i = 0; i < 10 && !manager->gameData; ++i) {
      // The database answers on its own thread: waiting first and then stepping a frame lets the
      // manager take up the answer, and each round can bring it one stage further, up to ten.
      database.WaitUntilIdle();
      Frames(1);
    }
    EXPECT_TRUE(manager->gameData);
    return *manager;
  }
  void WaitForTheStore() {
    static_cast<engine::EmbeddedDatabase&>(*engine::Online::Database()).WaitUntilIdle();
  }
  std::filesystem::path Store() const {
    return engine::Device::PersistentDataPath() / "hosted.sqlite";
  }
};

TEST_F(DataManagerOnDeviceTest, EditingTheEmbeddedStoreChangesNoCoins) {
  DataManager& manager = Loaded();
  ASSERT_TRUE(manager.playerIdentifier);
  const auto node =
      *engine::DatabasePath::Parse("Players/" + *manager.playerIdentifier + "/GameData");
  manager.gameData->playerData.currency = 50;
  DataManager::StoreGameDataPersistently();
  // Opening the file below before the write has landed could read an old node or none.
  WaitForTheStore();
  {
    // The block closes this second connection before the engine restarts and opens the file again.
    engine::SqliteTree store(Store());
    const nlohmann::json copy = store.Get(node);
    ASSERT_TRUE(copy.is_string()) << copy.dump();
    EXPECT_EQ(GameData::FromSaveText(copy.get<std::string>()), manager.gameData);
    // The edit the player could make with any SQLite tool, in the form earlier versions stored.
    GameData edited = *manager.gameData;
    // These coins and a stamp a day ahead would win over the file if plain JSON were accepted.
    edited.playerData.currency = 999999;
    edited.timeStamp = DateTimeText::FormatUtc(Noon() + 24h);
    store.Set(node, nlohmann::json::parse(edited.GetJsonGameData()));
  }
  for (const auto& file : {std::filesystem::path(DataManager::fullFilePath), Store()}) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }

  RestartEngine();
  EXPECT_EQ(Loaded().gameData->playerData.currency, 50);
}

// A server that does not answer, or refuses, leaves the game on the embedded database in the
// data folder, signed in there; no sign-in is reported as successful without an account.
TEST_F(DataManagerTest, AFailingServerGivesWayToTheEmbeddedDatabase) {
  const struct {
    const char* what;
    int latencyFrames;
    std::string error;
    const char* logged;
  } cases[] = {
      {"no answer", 100000, "", "did not answer in 0.5 s; playing offline"},
      {"refused", 0, "connection refused", "refused the sign-in (connection refused)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an engine without fallback, since the previous one ended on the
    // embedded database.
    RestartEngine();
    fake = std::make_shared<engine::FakeHostedDatabase>();
    fake->latencyFrames = c.latencyFrames;
    fake->signInError = c.error;
    // The second argument makes the fake count as a server that the game can leave; the other
    // tests pass none, and a failed sign-in there causes no fallback.
    engine::Online::UseDatabase(fake, true);
    engine::LogCapture log;
    Start(0.5f);
    // Six frames are 0.1 s, so 0.4 of the half second remain for a silent server; a refusal
    // arrives at once and leaves no wait to measure.
    Frames(6);
    if (c.latencyFrames > 0) {
      EXPECT_NEAR(manager->SignInSecondsLeft(), 0.4f, 0.02f) << "the wait counts down";
      EXPECT_FALSE(engine::Online::IsOfflineFallback());
    }
    for (int i = 0; i < 60 && !engine::Online::IsOfflineFallback(); ++i) Frames(1);
    ASSERT_TRUE(engine::Online::IsOfflineFallback());
    // The embedded database answers from its own thread: frames of no length wait for it
    // however long that takes, without running into the sign-in's time-out.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!manager->gameData && std::chrono::steady_clock::now() < deadline) {
      Frames(1, 0.0f);
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(manager->gameData);
    EXPECT_TRUE(engine::Online::IsOfflineFallback());
    EXPECT_FALSE(engine::Online::IsRemote());
    EXPECT_EQ(manager->SignInSecondsLeft(), 0.0f);
    ASSERT_TRUE(manager->playerIdentifier);
    EXPECT_FALSE(manager->playerIdentifier->empty());
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains("signed in successfully:  (" + *manager->playerIdentifier + ")"));
    EXPECT_TRUE(std::filesystem::exists(engine::Device::PersistentDataPath() / "hosted.sqlite"));
    engine::Destroy(&manager->gameObject());
    Frames(1);
  }
}
