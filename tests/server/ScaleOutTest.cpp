/*
 * Starts two copies of the server program on one fresh PostgreSQL database and races HTTP clients
 * across them. The fixture creates the database and both processes before a test and afterwards
 * expects both processes to exit with 0. Client threads write through Transact, a
 * read-decide-write loop that relies on tags, and count what goes wrong in atomics; the main
 * thread checks those counts and the final data once it has joined the threads. Without
 * PostgreSQL's programs the tests are skipped.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <httplib.h>

#include "PostgresCluster.h"
#include "TestServer.h"

extern char** environ;

using nlohmann::json;

namespace {

// The real server program on a free loopback port, its log in `log`; stopped with SIGTERM.
class ServerProcess {
 public:
  ServerProcess(const std::string& db, const std::filesystem::path& log)
      : m_port(PostgresCluster::FreePort()) {
    const std::string port = std::to_string(m_port);
    std::vector<std::string> args = {SIRENS_SERVER_PROGRAM, "--port", port, "--db", db};
    // posix_spawn takes a null-terminated array of mutable char pointers. They point into the
    // strings of args, so args must stay unchanged until the spawn call has returned.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 2 is standard error: only that goes to the log, emptied first, while standard
    // output stays the test program's own.
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failure comes back as the return value and leaves the pid unspecified, so it is set to -1,
    // which makes Ready and Stop give up at once.
    if (posix_spawn(&m_pid, argv[0], &files, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&files);
  }
  ~ServerProcess() { Stop(); }
  // Stops it; its exit status (0 for a clean stop; a sanitizer's report makes it fail).
  int Stop() {
    // Covers a process that never started and a second call, such as the destructor's after
    // TearDown. Once waitpid has reaped the child, its pid may belong to another process and must
    // not be signalled.
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    // Death by a signal is reported as a shell does it, 128 plus the signal's number, so a crash
    // with SIGSEGV (11) gives 139 and cannot pass for a clean 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // A copy would hold the same pid, and both destructors would try to stop it.
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Waits until it answers /readyz.
  bool Ready() {
    httplib::Client client(address());
    // Up to 200 tries with 50 ms pauses allow about ten seconds for startup, plus the time the
    // requests take. A refused connection gives an empty reply and counts as not ready yet.
    for (int attempt = 0; attempt < 200 && m_pid > 0; ++attempt) {
      if (const auto reply = client.Get("/readyz"); reply && reply->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(m_port); }

 private:
  int m_port;
  pid_t m_pid = -1;
};

// The id names the user's nodes in paths, and the header proves who is writing. An empty userId
// marks a sign-in that failed.
struct Account {
  std::string userId;
  httplib::Headers auth;
};

// Creates a new anonymous user. Any answer but 200 gives an empty Account, so callers check userId
// before they use it. The tests send the token to both servers, although only one of them issued
// it.
Account SignIn(httplib::Client& client) {
  const auto reply = client.Post("/auth/anonymous", "", "text/plain");
  if (!reply || reply->status != 200) return {};
  const json body = json::parse(reply->body);
  return {body["userId"], {{"Authorization", "Bearer " + body["token"].get<std::string>()}}};
}

// Reads the node with its tag, decides its next value and writes it with If-Match, again on a
// 412; `next` returns nothing to leave the node. The status of the last write (0 for none, -1
// for a failed request).
template <typename Next>
int Transact(httplib::Client& reader, httplib::Client& writer, const std::string& node,
             const httplib::Headers& auth, Next next) {
  // The bound turns a client that never wins the race into a failure (-1) instead of a test that
  // hangs.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto read = reader.Get(node, auth);
    if (!read || read->status != 200) return -1;
    // The value is null for a node that does not exist yet, so `next` must handle that. It runs
    // again on each retry with a newly read value, and its side effects repeat too.
    const std::optional<json> value = next(json::parse(read->body)["value"]);
    if (!value) return 0;
    httplib::Headers ifMatch = auth;
    // The tag comes from the same reply as the value the decision rests on. A tag fetched
    // separately could belong to a newer value, and the write would then overwrite a change that
    // `next` never saw.
    ifMatch.emplace("If-Match", read->get_header_value("ETag"));
    const auto write = writer.Put(node, ifMatch, value->dump(), "application/json");
    if (!write) return -1;
    // Only 412 means that the node changed since the read. Other statuses, refusals included, are
    // for the caller to judge.
    if (write->status != 412) return write->status;
  }
  return -1;
}

}  // namespace

// Two server programs on one PostgreSQL database, with clients racing across them: tagged
// writes hold across processes, entries never go down, and neither server answers a board's
// top older than a write its client saw succeed on the other.
class ScaleOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string whyNot;
    PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
    if (!cluster) GTEST_SKIP() << "no PostgreSQL: " << whyNot;
    const auto folder = TestFolder();
    std::filesystem::remove_all(folder);
    // The folder has to exist before the spawn, which creates the log files but not the
    // directories above them.
    std::filesystem::create_directories(folder);
    const std::string db = cluster->NewDatabase();
    // Both are launched before either is waited for, so their startups on the empty database can
    // overlap.
    serverA = std::make_unique<ServerProcess>(db, folder / "a.log");
    serverB = std::make_unique<ServerProcess>(db, folder / "b.log");
    ASSERT_TRUE(serverA->Ready()) << "see " << (folder / "a.log");
    ASSERT_TRUE(serverB->Ready()) << "see " << (folder / "b.log");
  }
  void TearDown() override {
    // TearDown also runs after a skip, when no server was made.
    if (!serverA) return;
    // EXPECT rather than ASSERT, so that B is stopped and checked even when A's exit status is
    // wrong.
    EXPECT_EQ(serverA->Stop(), 0) << "see " << (TestFolder() / "a.log");
    EXPECT_EQ(serverB->Stop(), 0) << "see " << (TestFolder() / "b.log");
  }

  std::unique_ptr<ServerProcess> serverA, serverB;
};

// All clients add one to the same counter, so a lost update would leave it below 8 * 15 = 120 and
// an increment applied twice would take it above.
TEST_F(ScaleOutTest, TaggedIncrementsAcrossTwoServersLandExactlyOnce) {
  httplib::Client signIn(serverA->address());
  const Account account = SignIn(signIn);
  ASSERT_FALSE(account.userId.empty());
  const std::string node = "/db/Players/" + account.userId + "/counter";
  constexpr int kClients = 8, kIncrements = 15;
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  clients.reserve(kClients);
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client a(serverA->address()), b(serverB->address());
      for (int i = 0; i < kIncrements; ++i) {
        // Client 0 begins by reading on A and writing on B, client 1 the other way round, and each
        // swaps roles every round. A tag handed out by one server therefore has to be honoured by
        // the other.
        const bool readA = (c + i) % 2 == 0;  // read on one server, write on the other
        const int status =
            Transact(readA ? a : b, readA ? b : a, node, account.auth, [](const json& value) {
              return std::optional<json>(value.is_null() ? 1 : value.get<int>() + 1);
            });
        // The callback always returns a value, so a 0 cannot occur here, and running out of
        // attempts arrives as -1 and counts as a failure.
        if (status != 200) ++failures;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(failures, 0);
  httplib::Client check(serverB->address());
  const auto final = check.Get(node, account.auth);
  ASSERT_TRUE(final);
  EXPECT_EQ(json::parse(final->body)["value"], kClients * kIncrements);
}

// Three clients per player post scores for the same entry through alternating servers, and after
// each post look for that entry in the top given by the server they did not write to.
TEST_F(ScaleOutTest, RacedScorePostsNeverLowerAnEntryNorHideFromTheOtherServersTop) {
  constexpr int kPlayers = 4, kClientsPerPlayer = 3, kPosts = 25;
  const std::string board = "/db/Highscores/AllTime";
  // The new database holds at most one entry for each of the four players, so a limit of 100
  // cannot push one off the list.
  const std::string top = board + "?orderBy=highscore&limitToLast=100";
  httplib::Client signIn(serverA->address());
  std::vector<Account> players;
  players.reserve(kPlayers);
  for (int p = 0; p < kPlayers; ++p) players.push_back(SignIn(signIn));
  ASSERT_FALSE(players.back().userId.empty());

  std::atomic<int> failures{0}, staleTops{0}, lowered{0};
  // Sized once, because atomics can be neither copied nor moved. Each starts at 0, the lowest
  // score a client can post.
  std::vector<std::atomic<int>> highest(kPlayers);  // the best score posted for each player
  std::vector<std::thread> clients;
  clients.reserve(kPlayers * kClientsPerPlayer);
  for (int p = 0; p < kPlayers; ++p) {
    for (int c = 0; c < kClientsPerPlayer; ++c) {
      clients.emplace_back([&, p, c] {
        httplib::Client a(serverA->address()), b(serverB->address());
        // The seeds are fixed and differ between threads (0, 1, 2, 100 and so on), so the scores
        // repeat from run to run and only the interleaving varies.
        std::mt19937 random(static_cast<unsigned>(p * 100 + c));
        const Account& player = players[p];
        const std::string entry = board + "/" + player.userId;
        // -1 lies below the possible scores, 0 to 999, and also stands for a missing entry.
        int seen = -1;  // the entry's score as this client last saw it
        for (int i = 0; i < kPosts; ++i) {
          const int score = static_cast<int>(random() % 1000);
          int expected = highest[p];
          // Raises the maximum without a lock. A failed exchange reloads expected: with 500 stored
          // and a score of 700, another thread may store 800 first, and since 700 is not above 800
          // the loop ends.
          while (score > expected && !highest[p].compare_exchange_weak(expected, score)) {
          }
          const bool onA = (c + i) % 2 == 0;
          httplib::Client& here = onA ? a : b;
          httplib::Client& there = onA ? b : a;
          const int status = Transact(here, here, entry, player.auth, [&](const json& current) {
            const int now = current.is_null() ? -1 : current["highscore"].get<int>();
            // `seen` carries over between rounds, and the rounds alternate servers, so this also
            // catches one server returning less than the other showed before.
            if (now < seen) ++lowered;
            seen = std::max(seen, now);
            return score > now ? std::optional<json>({{"name", "P"}, {"highscore", score}})
                               : std::nullopt;
          });
          // 0 means the entry was already at least as high, and 409 that the store refused the
          // score as too low; neither is an error when rivals post to the same entry.
          if (status != 200 && status != 0 && status != 409) {
            ++failures;
            continue;
          }
          if (status == 200) seen = std::max(seen, score);
          // The other server's top holds at least what this client saw.
          const auto read = there.Get(top);
          if (!read || read->status != 200) {
            ++failures;
            continue;
          }
          // A player missing from the listing stays at -1 and so counts as stale as soon as this
          // client has seen a score.
          int listed = -1;
          const json listing = json::parse(read->body);
          for (const json& child : listing["children"])
            if (child["key"] == player.userId) listed = child["value"]["highscore"];
          if (listed < seen) ++staleTops;
        }
      });
    }
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(lowered, 0);
  EXPECT_EQ(staleTops, 0);
  httplib::Client check(serverB->address());
  const json children = json::parse(check.Get(top)->body)["children"];
  ASSERT_EQ(children.size(), static_cast<size_t>(kPlayers));
  // The best score posted must have survived: Transact skips a post only when the entry already
  // holds at least as much, and nothing may lower it afterwards.
  for (int p = 0; p < kPlayers; ++p) {
    const auto listed = std::find_if(children.begin(), children.end(), [&](const json& child) {
      return child["key"] == players[p].userId;
    });
    ASSERT_NE(listed, children.end());
    EXPECT_EQ((*listed)["value"]["highscore"], highest[p].load()) << p;
  }
}
