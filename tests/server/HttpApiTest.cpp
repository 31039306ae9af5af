#include <gtest/gtest.h>

#include <httplib.h>

#include "TestServer.h"
#include "platform/device/Files.h"
#include "server/ServerCommandLine.h"

using nlohmann::json;

namespace {

struct Account {
  std::string userId;
  std::string token;
  httplib::Headers headers() const { return {{"Authorization", "Bearer " + token}}; }
};

Account SignIn(httplib::Client& client) {
  const auto response = client.Post("/auth/anonymous", "", "application/json");
  EXPECT_TRUE(response);
  if (!response) return {};
  EXPECT_EQ(response->status, 200);
  const json body = json::parse(response->body);
  return {body["userId"], body["token"]};
}

}  // namespace

class HttpApiTest : public ::testing::Test {
 protected:
  static constexpr size_t kHuge = server::HttpApi::kMaxBodyBytes + 1;
  TestServer server{TestFolder()};
  httplib::Client client{server.address()};
};

TEST_F(HttpApiTest, HostileRequestsGetJsonErrorsAndTheServerKeepsServing) {
  const Account alice = SignIn(client);
  const std::string entry = "/db/Highscores/AllTime/" + alice.userId;
  const std::string own = "/db/Players/" + alice.userId + "/GameData";
  const httplib::Headers forged = {{"Authorization", "Bearer " + std::string(64, 'a')}};
  const httplib::Headers notBearer = {{"Authorization", "Basic " + alice.token}};
  const httplib::Headers hugeToken = {{"Authorization", "Bearer " + std::string(5000, 'a')}};
  std::string deep(100, '[');
  deep += std::string(100, ']');

  struct Case {
    const char* method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"PUT", own, alice.headers(), "{not json", 400},
      {"PUT", own, alice.headers(), "", 400},
      {"PUT", own, alice.headers(), deep, 400},
      {"PUT", own, alice.headers(), R"({"bad.key": 1})", 400},
      {"PUT", own, alice.headers(), std::string(HttpApiTest::kHuge, ' ') + "1", 413},
      {"PUT", "/db/Players/" + alice.userId + "/a..b", alice.headers(), "1", 400},
      {"PUT", "/db/Players//GameData", alice.headers(), "1", 400},
      {"GET", "/db/Players/%00/GameData", alice.headers(), "", 400},
      {"GET", "/db/Players/a$b", alice.headers(), "", 400},
      {"PUT", own, {}, "1", 401},
      {"PUT", own, forged, "1", 401},
      {"PUT", own, notBearer, "1", 401},
      {"PUT", own, hugeToken, "1", 401},
      {"GET", own, forged, "", 401},
      {"GET", "/BlacklistedVersions.json", forged, "", 401},
      {"PUT", "/db/Players/someoneElse/GameData", alice.headers(), "1", 403},
      {"PUT", entry, alice.headers(), R"({"name": "A", "highscore": -5})", 400},
      {"PUT", "/db/BlacklistedVersions", alice.headers(), R"([])", 403},
      {"GET", "/db/Highscores/AllTime?orderBy=highscore&limitToLast=x", {}, "", 400},
      {"GET", "/db/Highscores/AllTime?orderBy=highscore&limitToLast=0", {}, "", 400},
      {"GET", "/db/Highscores/AllTime?orderBy=highscore&limitToLast=100000", {}, "", 400},
      {"GET", "/db/Highscores/AllTime?orderBy=high.score&limitToLast=5", {}, "", 400},
      {"GET", "/db/Highscores/AllTime?orderBy=highscore", {}, "", 400},
      {"GET", "/nothing/here", {}, "", 404},
      {"DELETE", own, alice.headers(), "", 404},
  };
  for (const Case& c : cases) {
    httplib::Result response =
        std::string(c.method) == "PUT" ? client.Put(c.path, c.headers, c.body, "application/json")
        : std::string(c.method) == "DELETE" ? client.Delete(c.path, c.headers)
                                            : client.Get(c.path, c.headers);
    ASSERT_TRUE(response) << c.method << " " << c.path;
    EXPECT_EQ(response->status, c.status) << c.method << " " << c.path << ": " << response->body;
    const json body = json::parse(response->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body["error"].is_string())
        << c.method << " " << c.path << ": " << response->body;
  }
  // Nothing of that was stored, and the server still answers.
  EXPECT_TRUE(server.store().Read(*engine::DatabasePath::Parse("Players")).value.is_null());
  const auto still = client.Get("/BlacklistedVersions.json");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->status, 200);
  EXPECT_EQ(still->body, "null");
}

TEST_F(HttpApiTest, TaggedWritesFailOnConflictWithTheCurrentValue) {
  const Account alice = SignIn(client);
  const std::string node = "/db/Players/" + alice.userId + "/GameData";
  const auto first = client.Get(node, alice.headers());
  ASSERT_TRUE(first);
  const std::string tag = first->get_header_value("ETag");
  ASSERT_FALSE(tag.empty());

  httplib::Headers ifMatch = alice.headers();
  ifMatch.emplace("If-Match", tag);
  const auto won = client.Put(node, ifMatch, R"({"coins": 1})", "application/json");
  ASSERT_TRUE(won);
  EXPECT_EQ(won->status, 200);
  // The same tag is stale now: the write is refused and the answer carries what is stored.
  const auto lost = client.Put(node, ifMatch, R"({"coins": 2})", "application/json");
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->status, 412);
  const json body = json::parse(lost->body);
  EXPECT_EQ(body["value"], json({{"coins", 1}}));
  EXPECT_EQ("\"" + body["etag"].get<std::string>() + "\"",
            client.Get(node, alice.headers())->get_header_value("ETag"));
}

TEST_F(HttpApiTest, TokensAreNeitherLoggedNorStoredInTheClear) {
  const Account alice = SignIn(client);
  ASSERT_EQ(alice.token.size(), 64u);
  EXPECT_NE(SignIn(client).userId, alice.userId);
  client.Put("/db/Players/" + alice.userId + "/GameData", alice.headers(), "{\"a\":1}",
             "application/json");
  const auto who = client.Get("/auth/user", alice.headers());
  ASSERT_TRUE(who);
  EXPECT_EQ(json::parse(who->body)["userId"], alice.userId);

  client.stop();
  server.Stop();
  const auto log = server.log();
  ASSERT_EQ(log.size(), 4u);
  for (const std::string& line : log) EXPECT_EQ(line.find(alice.token), std::string::npos) << line;
  const auto stored = engine::ReadWholeFile(server.file());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find(alice.token), std::string::npos);
}

TEST(HttpApiSignInTest, NewAccountsPerAddressAreLimited) {
  server::HttpApi::Options options;
  options.signInsPerMinute = 3;
  TestServer limited(TestFolder(), options);
  httplib::Client client(limited.address());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SignIn(client).token.empty());
  const auto refused = client.Post("/auth/anonymous", "", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
}

TEST(ServerCommandLineTest, ParsesServingAndTheBlacklistCommand) {
  std::string error;
  const auto serve = server::ParseServerCommandLine({"--port", "9000", "--db", "x.sqlite"}, error);
  ASSERT_TRUE(serve);
  EXPECT_EQ(serve->port, 9000);
  EXPECT_EQ(serve->bind, "127.0.0.1");
  EXPECT_EQ(serve->db, "x.sqlite");
  EXPECT_FALSE(serve->blacklist);

  const auto blacklist = server::ParseServerCommandLine({"set-blacklist", R"(["1.0.4"])"}, error);
  ASSERT_TRUE(blacklist);
  EXPECT_EQ(blacklist->blacklist, R"(["1.0.4"])");

  for (const std::vector<std::string>& bad : {std::vector<std::string>{"set-blacklist", "1.0.4"},
                                              {"set-blacklist", "[1]"},
                                              {"set-blacklist"},
                                              {"--port", "0"},
                                              {"--port", "80x"},
                                              {"--bind"},
                                              {"--verbose"}}) {
    error.clear();
    EXPECT_FALSE(server::ParseServerCommandLine(bad, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
}
