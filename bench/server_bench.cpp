// Requests per second of the game's server on loopback: one in-process server over a temporary
// SQLite file, clients on keep-alive connections. Every loop is bounded by the benchmark's own
// iteration count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <thread>

#include <httplib.h>

#include "server/HttpApi.h"
#include "server/ServerStore.h"

using nlohmann::json;

namespace {

// Members are built in the order they are declared: the folder, the store with its file in it,
// then the API over the store. Keep that order when adding members.
class BenchServer {
 public:
  // The comma expression empties and recreates the folder before the store gets its path, so each
  // run starts with a new database.
  BenchServer()
      : m_folder(std::filesystem::temp_directory_path() / "sirens-server-bench"),
        m_store((std::filesystem::remove_all(m_folder),
                 std::filesystem::create_directories(m_folder), m_folder / "server.sqlite")),
        m_api(m_store) {
    // Port 0 lets the system pick a free port; address() needs the number that Bind returns.
    m_port = m_api.Bind("127.0.0.1", 0);
    m_thread = std::thread([this] { m_api.Listen(); });
    while (!m_api.running()) std::this_thread::yield();
    // A board of 500 players, and the blacklist.
    for (int i = 0; i < 500; ++i) {
      const auto player = m_store.CreateUser();
      // The modulo scatters the scores instead of leaving them in insertion order: players 1, 2
      // and 13 get 7919, 15838 and 2947.
      m_store.Write(*engine::DatabasePath::Parse("Highscores/AllTime/" + player.userId),
                    {{"name", "Player " + std::to_string(i)}, {"highscore", (i * 7919) % 100000}});
    }
    m_store.Write(*engine::DatabasePath::Parse("BlacklistedVersions"), {"1.0.4"});
  }
  ~BenchServer() {
    // Stop comes first because join waits for Listen to return; a std::thread still joinable when
    // destroyed would end the program.
    m_api.Stop();
    m_thread.join();
    std::filesystem::remove_all(m_folder);
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }
  server::ServerStore& store() { return m_store; }

 private:
  std::filesystem::path m_folder;
  server::ServerStore m_store;
  server::HttpApi m_api;
  int m_port = -1;
  std::thread m_thread;
};

BenchServer& Server() {
  // Built by the first caller while other benchmark threads wait, so all of them share one server
  // and one board.
  static BenchServer server;
  return server;
}

std::unique_ptr<httplib::Client> Client() {
  auto client = std::make_unique<httplib::Client>(Server().address());
  client->set_keep_alive(true);
  client->set_tcp_nodelay(true);
  return client;
}

void Check(benchmark::State& state, const httplib::Result& response) {
  // An empty result means that no answer came, so it is tested before the status is read.
  if (!response || response->status != 200) state.SkipWithError("request failed");
}

void BM_BlacklistRead(benchmark::State& state) {
  auto client = Client();
  for (auto _ : state) Check(state, client->Get("/BlacklistedVersions.json"));
  state.SetItemsProcessed(state.iterations());
}
// Real time is used because a client thread spends time waiting for the server, which its CPU time
// would leave out.
BENCHMARK(BM_BlacklistRead)->Threads(1)->Threads(4)->UseRealTime();

void BM_LeaderboardTop100(benchmark::State& state) {
  auto client = Client();
  for (auto _ : state)
    Check(state, client->Get("/db/Highscores/AllTime?orderBy=highscore&limitToLast=100"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeaderboardTop100)->Threads(1)->Threads(4)->UseRealTime();

// A game data backup of a few kilobytes, each thread as its own player.
void BM_GameDataWrite(benchmark::State& state) {
  auto client = Client();
  // Created on each call of this function, which the library makes once per thread, so threads
  // write to separate paths.
  const auto player = Server().store().CreateUser();
  const httplib::Headers auth = {{"Authorization", "Bearer " + player.token}};
  json record = {{"playerData", {{"currency", 100}, {"nickname", "Ace"}}},
                 {"carData", json::array()}};
  for (int i = 0; i < 20; ++i)
    record["carData"].push_back(
        {{"Id", i}, {"owned", i < 3}, {"carItemName", "Car " + std::to_string(i)}});
  // Serialised once here, so that the loop does not time the building of JSON.
  const std::string body = record.dump();
  const std::string path = "/db/Players/" + player.userId + "/GameData";
  for (auto _ : state) Check(state, client->Put(path, auth, body, "application/json"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GameDataWrite)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
