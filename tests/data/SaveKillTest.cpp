#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "data/DataManager.h"
#include "data/GameData.h"
#include "data/SaveFile.h"
#include "platform/online/EmbeddedDatabase.h"
#include "platform/online/Online.h"
#include "platform/online/store/SqliteTree.h"

namespace {

// How many times the whole game is killed: $SIRENS_SAVE_KILLS (tests/save_kill.sh sets 300), or
// a short run.
int Kills() {
  const char* kills = std::getenv("SIRENS_SAVE_KILLS");
  return kills && std::atoi(kills) > 0 ? std::atoi(kills) : 60;
}

// Shared between the game process and the test that kills it.
struct SavingGame {
  std::atomic<int> loadedCoins{-1};  // what the start-up loaded; -1 until it has
  std::atomic<bool> go{false};       // the test has looked at the start-up: save on
  std::atomic<int> saving{0};        // the coins of the save in progress
};

// A process of the test, killed when it goes out of scope (also when an assertion fails).
struct ChildProcess {
  pid_t pid = -1;
  ~ChildProcess() { KillAndWait(); }
  // SIGKILL, then true when that is what ended it.
  bool KillAndWait() {
    if (pid <= 0) return false;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
};

template <typename T>
T* SharedMemory() {
  void* memory =
      mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : new (memory) T();
}

// The names in `folder` that an unfinished write would leave.
std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

// The game data copy in the embedded store.
std::optional<GameData> CopyInTheStore(const std::filesystem::path& file) {
  engine::SqliteTree store(file);
  const auto id = store.Meta("anonymousUserId");
  if (!id) return std::nullopt;
  const nlohmann::json copy =
      store.Get(*engine::DatabasePath::Parse("Players/" + *id + "/GameData"));
  if (!copy.is_string()) return std::nullopt;
  return GameData::FromSaveText(copy.get<std::string>());
}

}  // namespace

// Saving must survive the process being killed at any moment: a child saves in a loop and is
// killed with SIGKILL at random moments; afterwards the file always holds either the record
// being replaced or the one being written, never a lost or corrupt one.
class SaveKillTest : public EngineTest {};

TEST_F(SaveKillTest, KilledMidSaveLeavesTheOldOrTheNewRecord) {
  const std::filesystem::path file = folder().string() + "/gameData.json";
  GameData record;
  record.LoadDefaultData();
  record.playerData.currency = 0;
  record.WriteToFile(file);

  // How long one save takes here, so the kills spread over a few saves whatever the machine.
  const auto timing = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) record.WriteToFile(file);
  const auto writeMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - timing)
                                     .count() /
                                 5;

  // The number of the write the child has started, shared with the parent; -1 until it runs.
  auto* started =
      static_cast<std::atomic<int>*>(mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(started, MAP_FAILED);
  new (started) std::atomic<int>(0);

  std::mt19937 random(20240307);
  std::uniform_int_distribution<int64_t> delayMicroseconds(0, 3 * writeMicroseconds + 100);
  int last = 0;
  int killedMidRun = 0;
  for (int round = 0; round < 200; ++round) {
    started->store(-1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      started->store(last);
      for (int i = last + 1;; ++i) {
        record.playerData.currency = i;
        started->store(i);
        record.WriteToFile(file);
      }
    }
    while (started->load() < 0) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const int inProgress = started->load();
    const auto loaded = GameData::ReadFromFile(file);  // throws if it does not decode
    ASSERT_TRUE(loaded) << "round " << round;
    const int coins = loaded->playerData.currency;
    ASSERT_TRUE(coins == inProgress || coins == inProgress - 1)
        << "round " << round << ": loaded " << coins << ", write " << inProgress << " in progress";
    GameData rest = *loaded;
    rest.playerData.currency = 0;
    record.playerData.currency = 0;
    ASSERT_EQ(rest, record);
    if (std::filesystem::exists(savefile::BackupOf(file))) {
      const auto backup = GameData::ReadFromFile(savefile::BackupOf(file));
      ASSERT_TRUE(backup);
      ASSERT_LE(backup->playerData.currency, coins);
    }
    killedMidRun += coins != inProgress;
    last = coins;
  }
  munmap(started, sizeof(std::atomic<int>));
  // Both outcomes must have been exercised: kills between saves and kills while writing.
  EXPECT_GT(last, 20);
  EXPECT_GT(killedMidRun, 20);
}

// The whole game's saving, killed over and over: the data manager loads, then stores the game
// data (to the file and the embedded store's copy) with one more coin each time, until SIGKILL
// comes at a random moment or right after the file was replaced, often in the same second as the
// save before. Each start must load what the file held when the game died, and leave no
// unfinished writes behind.
TEST_F(SaveKillTest, TheGameKilledWhileSavingLosesNoProgress) {
  const std::filesystem::path data = engine::Device::PersistentDataPath();
  std::filesystem::create_directories(data);
  const std::filesystem::path file = data / "gameData.json";
  SavingGame* game = SharedMemory<SavingGame>();
  ASSERT_NE(game, nullptr);
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(notify, 0);
  ASSERT_GE(inotify_add_watch(notify, data.c_str(), IN_MOVED_TO), 0);

  // Starts the game; it loads, reports, waits for the test, then saves until killed.
  auto startGame = [&]() -> pid_t {
    game->loadedCoins = -1;
    game->go = false;
    const pid_t child = fork();
    if (child != 0) return child;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::LogCapture quiet;
    DataManager* manager = DataManager::Instance();
    while (!manager->gameData) {
      static_cast<engine::EmbeddedDatabase&>(*engine::Online::Database()).WaitUntilIdle();
      Frames(1);
    }
    int coins = manager->gameData->playerData.currency;
    game->loadedCoins = coins;
    while (!game->go) std::this_thread::yield();
    while (true) {
      game->saving = ++coins;
      manager->gameData->playerData.currency = coins;
      DataManager::StoreGameDataPersistently();
    }
  };
  // Generous waits: a sanitizer build on a busy two-core machine can take seconds to start.
  auto awaitStart = [&] {
    for (int waited = 0; game->loadedCoins < 0 && waited < 60000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return game->loadedCoins.load();
  };
  // Waits for the file to be replaced `times` times; false when that takes too long.
  auto awaitReplacements = [&](int times) {
    char events[4096];
    while (times > 0) {
      pollfd waiting{notify, POLLIN, 0};
      if (poll(&waiting, 1, 30000) <= 0) return false;
      for (ssize_t n = read(notify, events, sizeof events); n > 0;
           n = read(notify, events, sizeof events))
        for (ssize_t at = 0; at < n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          times -= event->len > 0 && std::string(event->name) == file.filename().string();
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return true;
  };

  std::mt19937 random(20240307);
  int expectedCoins = 100;  // a new player's
  int copyBehindTheFile = 0;
  int killedInASaveSecond = 0;  // the file and the copy stamped in the same second
  const int kills = Kills();
  for (int round = 0; round <= kills; ++round) {
    SCOPED_TRACE("start " + std::to_string(round));
    ChildProcess child{startGame()};
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(awaitStart(), expectedCoins) << "progress lost";
    ASSERT_EQ(Temporaries(data), std::vector<std::string>()) << "after the start-up";
    if (round == kills) break;
    char drained[4096];
    while (read(notify, drained, sizeof drained) > 0) {
    }
    game->go = true;
    if (round % 2 == 0) {
      ASSERT_TRUE(awaitReplacements(1 + static_cast<int>(random() % 4)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    }
    ASSERT_TRUE(child.KillAndWait());

    const auto saved = GameData::ReadFromFile(file);
    const int saving = game->saving;
    if (saved) {
      ASSERT_TRUE(saved->playerData.currency == saving || saved->playerData.currency == saving - 1)
          << saved->playerData.currency << " in the file while saving " << saving;
      expectedCoins = saved->playerData.currency;
    }
    const auto copy = CopyInTheStore(data / "hosted.sqlite");
    const bool behind = !copy || copy->playerData.currency < expectedCoins;
    copyBehindTheFile += behind;
    killedInASaveSecond += behind && copy && saved && saved->timeStamp == copy->timeStamp;
  }
  close(notify);
  munmap(game, sizeof(SavingGame));
  std::printf(
      "%d kills: the store's copy behind the file after %d, %d of them in the same second\n", kills,
      copyBehindTheFile, killedInASaveSecond);
  // The kills that matter most must have happened: the file newer than the store's copy.
  EXPECT_GT(copyBehindTheFile, kills / 10);
  EXPECT_GT(expectedCoins, 100 + kills);
}
