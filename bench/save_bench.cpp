// The cost of saving the game data: serialising, encrypting and writing the file atomically
// (with its backup), as every balance change does. Reports the median and the 99th percentile
// of single saves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "data/GameData.h"
#include "data/MyCrypto.h"

namespace {

GameData NewPlayer() {
  GameData data;
  data.LoadDefaultData();
  data.timeStamp = "2024-03-07T18:05:09Z";
  return data;
}

// An existing folder is left as it is, so files of an earlier run may still be in it.
std::filesystem::path BenchFolder() {
  const auto folder = std::filesystem::temp_directory_path() / "sirens-bench-saves";
  std::filesystem::create_directories(folder);
  return folder;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& microseconds) {
  // With no samples, size() - 1 below would wrap round to a huge index.
  if (microseconds.empty()) return;
  std::sort(microseconds.begin(), microseconds.end());
  // Cuts the rank to a whole index into the sorted times: 2000 samples give index 1000 for 0.50
  // and 1980 for 0.99. The clamp keeps q = 1 on the last sample.
  auto at = [&](double q) {
    return microseconds[std::min(
        microseconds.size() - 1,
        static_cast<size_t>(q * static_cast<double>(microseconds.size())))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
}

void BM_WriteGameDataFile(benchmark::State& state) {
  GameData data = NewPlayer();
  const auto file = BenchFolder() / "gameData.json";
  std::vector<double> samples;
  for (auto _ : state) {
    // Changed before the clock is read, so each save has new content and the sample covers
    // WriteToFile alone.
    ++data.playerData.currency;
    const auto start = std::chrono::steady_clock::now();
    data.WriteToFile(file);
    const auto end = std::chrono::steady_clock::now();
    samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ReportPercentiles(state, samples);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
// The fixed count gives the 99th percentile something to stand on: of 2000 sorted samples, 20 lie
// at index 1980 or beyond.
BENCHMARK(BM_WriteGameDataFile)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The CPU part alone: JSON and cipher, no file system.
void BM_EncodeGameData(benchmark::State& state) {
  GameData data = NewPlayer();
  for (auto _ : state) {
    ++data.playerData.currency;
    benchmark::DoNotOptimize(MyCrypto::Encrypt(data.GetJsonGameData()));
  }
}
BENCHMARK(BM_EncodeGameData)->Unit(benchmark::kMicrosecond);

void BM_ReadGameDataFile(benchmark::State& state) {
  const auto file = BenchFolder() / "read.json";
  // Written once ahead of the loop, so only the reading is timed.
  NewPlayer().WriteToFile(file);
  for (auto _ : state) benchmark::DoNotOptimize(GameData::ReadFromFile(file));
}
BENCHMARK(BM_ReadGameDataFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
