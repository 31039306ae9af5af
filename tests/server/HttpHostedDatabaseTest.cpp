/*
 * Runs the HttpHostedDatabase client against a live TestServer. A request is started on the
 * calling thread, WaitUntilIdle lets its network part finish, and DispatchCompletions then runs
 * the callbacks on the caller's thread; Complete wraps these three steps for a single request.
 * Credentials live in a folder per client name, so a name used twice is the same player. The last
 * test goes through Online and the engine's frames instead of calling the client directly.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <httplib.h>

#include "EngineFixture.h"
#include "TestServer.h"
#include "platform/device/Files.h"
#include "platform/online/HttpHostedDatabase.h"
#include "platform/online/Online.h"

using engine::HttpHostedDatabase;
using nlohmann::json;

namespace {

// Runs one request of `database` to its end and returns what its completion received.
template <typename Result, typename Call>
Result Complete(HttpHostedDatabase& database, Call call) {
  // Empty until the callback runs, which tells "not called yet" from a default result.
  std::optional<Result> received;
  call([&](Result r) { received = std::move(r); });
  database.WaitUntilIdle();
  EXPECT_FALSE(received) << "completions wait for the main thread";
  database.DispatchCompletions();
  EXPECT_TRUE(received);
  // If the callback never ran, the failure is already recorded and a default result lets the
  // caller go on.
  return received.value_or(Result{});
}

// The leaderboard's update: keep the higher score.
engine::TransactionUpdate KeepHigher(int score, std::vector<json>* seen = nullptr) {
  // The update may run several times and keeps the bare pointer `seen`, so that vector has to
  // outlive the transaction.
  return [score, seen](const json& current) -> std::optional<json> {
    if (seen) seen->push_back(current);
    // Returning nothing leaves the stored value alone, also for an equal score. A missing node or
    // a missing highscore does not stop a positive score from being written.
    if (current.is_object() && current.value("highscore", 0) >= score) return std::nullopt;
    return json{{"name", "Me"}, {"highscore", score}};
  };
}

}  // namespace

class HttpHostedDatabaseTest : public ::testing::Test {
 protected:
  // Must stay above the server, whose initializer uses it: members are built in the order they are
  // declared.
  std::filesystem::path folder = TestFolder();
  TestServer server{folder / "server"};

  std::unique_ptr<HttpHostedDatabase> Client(const std::string& name,
                                             engine::TransactionRetry retry = {}) {
    return std::make_unique<HttpHostedDatabase>(server.address(), folder / name / "online.json",
                                                retry);
  }
  // Reports a failed sign-in as a test failure and returns the id, which is empty in that case.
  std::string SignIn(HttpHostedDatabase& database) {
    const auto result = Complete<engine::SignInResult>(
        database, [&](auto done) { database.SignInAnonymously(std::move(done)); });
    EXPECT_EQ(result.error, "");
    return result.user.userId;
  }
  // Writes the entry with the account saved in `name`'s credentials, from outside the client.
  void WriteBehindItsBack(const std::string& name, const std::string& path, const json& value) {
    // Works only after `name` has signed in, as the token comes from the file that sign-in saved.
    const json saved = json::parse(*engine::ReadWholeFile(folder / name / "online.json"));
    httplib::Client raw(server.address());
    // A plain PUT without If-Match, so it goes through whatever tag a running transaction holds.
    const auto response =
        raw.Put("/db/" + path, {{"Authorization", "Bearer " + saved["token"].get<std::string>()}},
                value.dump(), "application/json");
    ASSERT_TRUE(response);
    ASSERT_EQ(response->status, 200) << response->body;
  }
};

TEST_F(HttpHostedDatabaseTest, SignsInSavesAndKeepsItsAccountPrivately) {
  auto alice = Client("alice");
  const std::string id = SignIn(*alice);
  ASSERT_FALSE(id.empty());
  struct stat info {};
  ASSERT_EQ(::stat((folder / "alice" / "online.json").c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner and
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string gameData = "Players/" + id + "/GameData";
  const auto write = Complete<engine::WriteResult>(*alice, [&](auto done) {
    alice->Set(gameData, R"({"playerData": {"currency": 120, "nickname": "Zoë"}})", done);
  });
  EXPECT_EQ(write.error, "");
  const auto read =
      Complete<engine::ReadResult>(*alice, [&](auto done) { alice->Get(gameData, done); });
  EXPECT_EQ(read.error, "");
  // Compared as parsed values, so spacing and key order do not matter. The nickname checks that
  // text outside ASCII survives the round trip.
  EXPECT_EQ(json::parse(read.json.value()), json::parse(R"({"playerData": {"currency": 120,
                                                          "nickname": "Zoë"}})"));

  // The next start signs in as the same player.
  alice.reset();
  // A new client under the same name finds the saved credentials.
  auto again = Client("alice");
  EXPECT_EQ(SignIn(*again), id);

  // Another player can neither read nor overwrite it.
  auto bob = Client("bob");
  EXPECT_NE(SignIn(*bob), id);
  const auto peek =
      Complete<engine::ReadResult>(*bob, [&](auto done) { bob->Get(gameData, done); });
  EXPECT_NE(peek.error.find("403"), std::string::npos) << peek.error;
  const auto overwrite = Complete<engine::WriteResult>(
      *bob, [&](auto done) { bob->Set(gameData, R"({"stolen": true})", done); });
  EXPECT_NE(overwrite.error, "");
}

TEST_F(HttpHostedDatabaseTest, LeaderboardTransactionsDecideAgainAfterAConcurrentWrite) {
  auto me = Client("me");
  const std::string entry = "Highscores/AllTime/" + SignIn(*me);

  // While the first decision is on its way, another device of the same player posts 50.
  std::vector<json> seen;
  // `first` lives inside the lambda and changes on the first run, which is why the lambda is
  // mutable.
  auto interfering = [&, first = true](const json& current) mutable -> std::optional<json> {
    if (first) {
      first = false;
      // The write is finished before the decision is returned, so the first attempt is bound to
      // meet a changed node.
      WriteBehindItsBack("me", entry, {{"name", "Other"}, {"highscore", 50}});
    }
    return KeepHigher(40, &seen)(current);
  };
  auto lower = Complete<engine::TransactionResult>(
      *me, [&](auto done) { me->RunTransaction(entry, interfering, done); });
  EXPECT_EQ(lower.error, "");
  EXPECT_FALSE(lower.committed) << "50 stands against 40";
  // The first run saw no entry and chose 40, which was refused because 50 had arrived. The second
  // run saw 50 and chose to write nothing, so the transaction ends without a commit and without an
  // error.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].is_null());
  EXPECT_EQ(seen[1], json({{"highscore", 50}, {"name", "Other"}}));

  auto higher = Complete<engine::TransactionResult>(
      *me, [&](auto done) { me->RunTransaction(entry, KeepHigher(70), done); });
  EXPECT_TRUE(higher.committed);
  EXPECT_EQ(server.store().Read(*engine::DatabasePath::Parse(entry)).value,
            json({{"highscore", 70}, {"name", "Me"}}));

  // A node that changes under every attempt makes the transaction give up once its time is up,
  // not loop.
  auto impatient = Client("me", {std::chrono::milliseconds(200), std::chrono::milliseconds(1),
                                 std::chrono::milliseconds(10)});
  // `impatient` uses the credentials file of "me", so it acts for the same player without a
  // sign-in of its own.
  int runs = 0;
  auto restless = [&](const json&) -> std::optional<json> {
    ++runs;
    // Rising above the 70 stored: the server keeps an entry from going down.
    WriteBehindItsBack("me", entry, {{"name", "Other"}, {"highscore", 100 + runs}});
    return json{{"name", "Me"}, {"highscore", 1000}};
  };
  auto gaveUp = Complete<engine::TransactionResult>(
      *impatient, [&](auto done) { impatient->RunTransaction(entry, restless, done); });
  EXPECT_FALSE(gaveUp.committed);
  EXPECT_NE(gaveUp.error, "");
  // More than two runs show that it kept trying before it gave up.
  EXPECT_GT(runs, 2);

  // An entry the rules refuse is an error, not a commit.
  auto refused = Complete<engine::TransactionResult>(*me, [&](auto done) {
    me->RunTransaction(
        entry,
        [](const json&) {
          // The name is missing. The 400 expected here, not the conflict that a score below the
          // stored one brings, shows that the form is judged first.
          return json{{"highscore", 1}};
        },
        done);
  });
  EXPECT_FALSE(refused.committed);
  EXPECT_NE(refused.error.find("400"), std::string::npos) << refused.error;
}

TEST_F(HttpHostedDatabaseTest, FiftyDevicesRacingOnOneNodeLoseNoUpdate) {
  // Fifty clients of one account (its devices) post scores to one entry and count on one node,
  // all at once: every transaction must land (or keep a higher score) without giving up.
  constexpr int kDevices = 50;
  auto first = Client("device0");
  const std::string id = SignIn(*first);
  std::vector<std::unique_ptr<HttpHostedDatabase>> devices;
  devices.push_back(std::move(first));
  for (int i = 1; i < kDevices; ++i) {
    // With a copy of the first device's credentials in place, the client made for this folder acts
    // for the same account, so there is only one sign-in.
    const auto credentials = folder / ("device" + std::to_string(i)) / "online.json";
    std::filesystem::create_directories(credentials.parent_path());
    std::filesystem::copy_file(folder / "device0" / "online.json", credentials,
                               std::filesystem::copy_options::overwrite_existing);
    devices.push_back(Client("device" + std::to_string(i)));
  }
  const std::string entry = "Highscores/AllTime/" + id;
  const std::string counter = "Players/" + id + "/count";
  std::vector<engine::TransactionResult> results;
  // Starts all 100 transactions without waiting for any, so that they compete.
  for (int i = 0; i < kDevices; ++i) {
    // 37 and 50 share no factor, so each score from 1 to 50 comes up exactly once: 1, 38, 25 and
    // so on.
    const int score = (i * 37) % kDevices + 1;  // 1..50 in a scrambled order
    devices[i]->RunTransaction(entry, KeepHigher(score),
                               [&](engine::TransactionResult r) { results.push_back(r); });
    devices[i]->RunTransaction(
        counter,
        [](const json& current) -> std::optional<json> {
          // The first device to land finds no number and writes 1; the others add 1 to what they
          // read. An increment based on an outdated value would leave the sum short of 50.
          return current.is_number() ? current.get<int>() + 1 : 1;
        },
        [&](engine::TransactionResult r) { results.push_back(r); });
  }
  // The callbacks run here, one device after another on this thread, so `results` needs no lock.
  for (auto& device : devices) {
    device->WaitUntilIdle();
    device->DispatchCompletions();
  }
  ASSERT_EQ(results.size(), 2u * kDevices);
  int committed = 0;
  for (const auto& result : results) {
    // A score that loses to a higher one comes back uncommitted but without an error; giving up
    // would set one.
    EXPECT_EQ(result.error, "");
    committed += result.committed;
  }
  EXPECT_GE(committed, kDevices + 1);  // every increment, and at least the best score
  EXPECT_EQ(server.store().Read(*engine::DatabasePath::Parse(entry)).value,
            json({{"highscore", kDevices}, {"name", "Me"}}));
  EXPECT_EQ(server.store().Read(*engine::DatabasePath::Parse(counter)).value, kDevices);
  devices.clear();  // the clients let go of their connections before the server stops
}

TEST_F(HttpHostedDatabaseTest, ReadsABoardOrderedByScoreAndTheBlacklistWithoutSigningIn) {
  const std::string board = "Highscores/2024-3-7";
  std::vector<std::string> ids;
  // Posted out of order, so the order of the answer cannot come from the order of writing: ids[0]
  // belongs to 30 and ids[2] to 50.
  for (int score : {30, 10, 50, 20}) {
    // A name for each score gives each its own account, and so its own entry on the board.
    auto player = Client("p" + std::to_string(score));
    const std::string id = SignIn(*player);
    ids.push_back(id);
    const auto posted = Complete<engine::TransactionResult>(*player, [&](auto done) {
      player->RunTransaction(board + "/" + id, KeepHigher(score), done);
    });
    EXPECT_TRUE(posted.committed) << posted.error;
  }

  auto reader = Client("reader");
  // The limit of 2 keeps the highest scores, not the first ones: 10 and 20 fall away.
  const auto top = Complete<engine::ChildrenResult>(
      *reader, [&](auto done) { reader->GetOrderedByChild(board, "highscore", 2, done); });
  ASSERT_EQ(top.error, "");
  ASSERT_EQ(top.children.size(), 2u);
  EXPECT_EQ(top.children[0].key, ids[0]);  // 30, then 50: lowest first
  EXPECT_EQ(json::parse(top.children[1].json)["highscore"], 50);
  EXPECT_EQ(top.children[1].key, ids[2]);

  // Written straight into the store, because the server refuses this node to players.
  server.store().Write(*engine::DatabasePath::Parse("BlacklistedVersions"), {"1.0.4"});
  const auto blacklist = Complete<engine::ReadResult>(
      *reader, [&](auto done) { reader->RestGet("/BlacklistedVersions.json", done); });
  EXPECT_EQ(blacklist.error, "");
  EXPECT_EQ(blacklist.json, R"(["1.0.4"])");
  // RestGet expects a path ending in ".json"; without that ending the result is an error.
  const auto notRest = Complete<engine::ReadResult>(
      *reader, [&](auto done) { reader->RestGet("/BlacklistedVersions", done); });
  EXPECT_NE(notRest.error, "");
  // The doubled slash makes an empty path segment, which has to come back as an error through the
  // completion.
  const auto badPath =
      Complete<engine::ReadResult>(*reader, [&](auto done) { reader->Get("Highscores//x", done); });
  EXPECT_NE(badPath.error, "");
}

TEST(HttpHostedDatabaseOfflineTest, AnUnreachableServerIsAnErrorPerRequest) {
  // A loopback port that nothing listens on: bound once by the system's choice, then closed.
  int freePort = 0;
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, which asks the system to choose a free one; getsockname
    // then tells which.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    freePort = ntohs(address.sin_port);
    ::close(probe);
  }
  HttpHostedDatabase database("http://127.0.0.1:" + std::to_string(freePort),
                              TestFolder() / "online.json");
  const auto signIn = Complete<engine::SignInResult>(
      database, [&](auto done) { database.SignInAnonymously(std::move(done)); });
  EXPECT_NE(signIn.error.find("cannot reach"), std::string::npos) << signIn.error;
  EXPECT_EQ(signIn.user.userId, "");
  // A failed sign-in must not leave a credentials file, or a later start could take it for an
  // account.
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "online.json"));
}

class OnlineServerChoiceTest : public EngineTest {
 protected:
  void TearDown() override {
    // The address is set on Online itself and not on the fixture, so it is put back for the tests
    // that follow.
    engine::Online::SetServerAddress("");
    EngineTest::TearDown();
  }
};

TEST_F(OnlineServerChoiceTest, AServerAddressSelectsTheHttpClient) {
  EXPECT_EQ(engine::Online::ServerAddress(), "") << "offline by default";
  EXPECT_EQ(dynamic_cast<HttpHostedDatabase*>(engine::Online::Database().get()), nullptr);

  TestServer server(folder() / "server");
  engine::Online::SetServerAddress(server.address());
  // The database fetched above was made before the address was set; the restart lets the next call
  // to Database choose again.
  RestartEngine();
  // A plain pointer to a client that the engine owns, not to be used after the next restart.
  auto* http = dynamic_cast<HttpHostedDatabase*>(engine::Online::Database().get());
  ASSERT_NE(http, nullptr);
  std::string id;
  engine::Online::Database()->SignInAnonymously(
      [&](engine::SignInResult r) { id = r.user.userId; });
  http->WaitUntilIdle();
  // The frame delivers the completion, in place of a direct call to DispatchCompletions.
  Frames(1);
  EXPECT_EQ(id.size(), 28u);
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "online-credentials.json"));
  RestartEngine();  // the client lets go of its connection before the server stops
}
