#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "EngineFixture.h"
#include "data/GameData.h"
#include "data/SaveFile.h"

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
