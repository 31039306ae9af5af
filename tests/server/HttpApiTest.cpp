/*
 * Exercises the HTTP server over real loopback connections and compares the status, and often the
 * body or the store, with what is expected. Ordinary requests go through an httplib client; those
 * a proper client would not send are written byte by byte through RawStatus or a bare socket.
 * SignIn creates an account whose token then travels in the Authorization header. Tests that need
 * special options build their own TestServer instead of using the fixture's.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "TestServer.h"
#include "platform/device/Files.h"

using nlohmann::json;

namespace {

// Sends raw bytes and returns the status of the answer (0 when the server closed without one).
int RawStatus(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Ten seconds for receiving and for sending, so a server that stays silent gives status 0
  // instead of hanging the test.
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  int status = 0;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // send may accept only part of a large request, so the loop goes on from the first unsent
    // byte.
    for (size_t sent = 0; sent < request.size();) {
      // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise SIGPIPE
      // and end the test process.
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;  // the server stopped reading: its answer is waiting
      sent += static_cast<size_t>(n);
    }
    // The last byte stays zero because sscanf needs a terminated string. The status line opens the
    // answer, so the rest need not be read.
    char reply[512] = {};
    if (::recv(fd, reply, sizeof reply - 1, 0) > 0) std::sscanf(reply, "HTTP/1.1 %d", &status);
  }
  ::close(fd);
  return status;
}

struct Account {
  std::string userId;
  std::string token;
  httplib::Headers headers() const { return {{"Authorization", "Bearer " + token}}; }
};

// Creates a new account on every successful call. As the function returns a value it cannot use
// ASSERT macros; on no answer it records the failure and returns an empty account.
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
  // One byte over the limit, the smallest body size that must be refused.
  static constexpr size_t kHuge = server::HttpApi::kMaxBodyBytes + 1;
  TestServer server{TestFolder()};
  // Declared after the server, whose address it needs, and therefore destroyed before it.
  httplib::Client client{server.address()};
};

TEST_F(HttpApiTest, HostileRequestsGetJsonErrorsAndTheServerKeepsServing) {
  const Account alice = SignIn(client);
  const std::string entry = "/db/Highscores/AllTime/" + alice.userId;
  const std::string own = "/db/Players/" + alice.userId + "/GameData";
  // Has the length of a real token but was never issued, so it has to fail on lookup and not on
  // its form.
  const httplib::Headers forged = {{"Authorization", "Bearer " + std::string(64, 'a')}};
  const httplib::Headers notBearer = {{"Authorization", "Basic " + alice.token}};
  const httplib::Headers hugeToken = {{"Authorization", "Bearer " + std::string(5000, 'a')}};
  // Properly closed JSON, 100 arrays deep: the 400 expected for it is about depth, not syntax.
  std::string deep(100, '[');
  deep += std::string(100, ']');

  struct Case {
    const char* method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    int status;
  };
  // Status by kind of refusal: 400 for a malformed path, query or value, 401 for a missing or
  // unknown token, 403 for a place this account may not write, 404 for an unknown route or method,
  // 413 for size. A bad token gives 401 even on the blacklist, which can be read without one. A
  // date that is not in the calendar, such as 2024-2-31, gives 403. The body with a zero byte
  // states its length, 12, because the string would otherwise end at that byte.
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
      {"GET", "/db/%FF", alice.headers(), "", 400},
      {"PUT", "/db/Players/" + alice.userId + "/%FF", alice.headers(), "1", 400},
      {"PUT", own, alice.headers(), R"({"": 1})", 400},
      {"PUT", own, alice.headers(), R"({"a": {"": 1}})", 400},
      {"PUT", own, alice.headers(), std::string("{\"a\":1}\0junk", 12), 400},
      {"PUT", entry, alice.headers(), std::string(R"({"name": "\u0000", "highscore": 1})"), 400},
      {"PUT", entry, alice.headers(), R"({"name": "\n", "highscore": 1})", 400},
      {"PUT", entry, alice.headers(), R"({"name": "\u202e", "highscore": 1})", 400},
      {"PUT", "/db/Highscores/2024-2-31/" + alice.userId, alice.headers(),
       R"({"name": "A", "highscore": 1})", 403},
      {"PUT", "/db/Highscores/0000-1/" + alice.userId, alice.headers(),
       R"({"name": "A", "highscore": 1})", 403},
      {"GET", "/db/Highscores/AllTime?orderBy=%FF&limitToLast=5", {}, "", 400},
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
    // Stops at the first request left without an answer, since the checks below read the response.
    ASSERT_TRUE(response) << c.method << " " << c.path;
    EXPECT_EQ(response->status, c.status) << c.method << " " << c.path << ": " << response->body;
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which fails
    // is_object() instead of throwing out of the loop.
    const json body = json::parse(response->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body["error"].is_string())
        << c.method << " " << c.path << ": " << response->body;
  }
  // Nothing of that was stored, and the server still answers.
  EXPECT_TRUE(server.store().Read(*engine::DatabasePath::Parse("Players")).value.is_null());
  // Sent without a token. The body "null" also shows that the refused write to the blacklist left
  // nothing behind.
  const auto still = client.Get("/BlacklistedVersions.json");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->status, 200);
  EXPECT_EQ(still->body, "null");
}

TEST_F(HttpApiTest, BodiesAndHeadersAreBoundedInEveryTransferForm) {
  // Ends after a header line, so each case adds its own fields and the blank line. There is no
  // Authorization field, yet the cases expect 413, 415 or 400: bodies are judged before the
  // sign-in.
  const std::string put = "PUT /db/Players/x/GameData HTTP/1.1\r\nHost: x\r\n";
  const size_t overLimit = server::HttpApi::kMaxBodyBytes + 1;
  std::string chunked = put + "Transfer-Encoding: chunked\r\n\r\n";
  // Chunk sizes are hexadecimal: 10000 is 65536 bytes, the same as 1 << 16. The closing chunk of
  // size zero is left out, so the server has to answer before the body ends.
  for (size_t sent = 0; sent < overLimit; sent += 1 << 16)
    chunked += "10000\r\n" + std::string(1 << 16, ' ') + "\r\n";
  std::string manyFields = "GET /healthz HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 200; ++i) manyFields += "X-A" + std::to_string(i) + ": b\r\n";
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  // The case with a declared length sends no body at all, so the refusal must come from the header
  // alone.
  const Case cases[] = {
      {"a body in a content coding",
       put + "Content-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd", 415},
      {"a chunked body over the limit", chunked, 413},
      {"a declared length over the limit",
       put + "Content-Length: " + std::to_string(overLimit) + "\r\n\r\n", 413},
      {"a negative length", put + "Content-Length: -1\r\n\r\n", 400},
      {"too many header fields", manyFields + "\r\n", 431},
      {"a header line over the limit",
       "GET /healthz HTTP/1.1\r\nX-Long: " + std::string(64 << 10, 'a') + "\r\n\r\n", 431},
      {"a sign-in without a body", "POST /auth/anonymous HTTP/1.1\r\nHost: x\r\n\r\n", 200},
      {"a broken escape", "GET /db/%F HTTP/1.1\r\nHost: x\r\n\r\n", 400},
  };
  for (const Case& c : cases) EXPECT_EQ(RawStatus(server.port(), c.request), c.status) << c.what;
  const auto still = client.Get("/healthz");
  ASSERT_TRUE(still);
  EXPECT_EQ(still->status, 200);
}

TEST(HttpApiSlowClientTest, SlowClientsNeitherHoldTheServerNorStayForever) {
  server::HttpApi::Options options;
  options.limits.requestDeadline = std::chrono::milliseconds(500);
  TestServer server(TestFolder(), options);
  // More half-sent requests than any pool of workers would have.
  std::vector<int> slow;
  for (int i = 0; i < 200; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The blank line that would end the headers is missing, so the server keeps waiting for the
    // rest of the request.
    const std::string part = "GET /healthz HTTP/1.1\r\nX-Slow: 1\r\n";
    ASSERT_GT(::send(fd, part.data(), part.size(), 0), 0);
    // The sockets stay open until the loop below; closing them here would end the slow requests
    // before the server is asked anything else.
    slow.push_back(fd);
  }
  httplib::Client client(server.address());
  client.set_read_timeout(5, 0);
  const auto answered = client.Get("/BlacklistedVersions.json");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  // Past the deadline each slow connection is closed (recv sees the end, not a timeout).
  for (const int fd : slow) {
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char byte;
    // Zero also means that no bytes came before the close: a slow client gets no status.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
  }
}

TEST_F(HttpApiTest, EntriesNeverGoDownAndAPlayersNodeHasAQuota) {
  const Account alice = SignIn(client);
  const std::string entry = "/db/Highscores/AllTime/" + alice.userId;
  // Returns 0 when no answer came, which matches none of the expected statuses.
  const auto put = [&](const std::string& path, const json& value) {
    const auto response = client.Put(path, alice.headers(), value.dump(), "application/json");
    return response ? response->status : 0;
  };
  EXPECT_EQ(put(entry, {{"name", "A"}, {"highscore", 50}}), 200);
  EXPECT_EQ(put(entry, {{"name", "B"}, {"highscore", 40}}), 409);
  // An equal score is accepted and replaces the name; a lower one, 40 against 50, is a conflict.
  EXPECT_EQ(put(entry, {{"name", "C"}, {"highscore", 50}}), 200);
  // Dropping the first four characters, "/db/", turns the URL path into the path inside the store.
  EXPECT_EQ(server.store().Read(*engine::DatabasePath::Parse(entry.substr(4))).value,
            json({{"name", "C"}, {"highscore", 50}}));

  const std::string player = "/db/Players/" + alice.userId;
  // 150 KiB. One such value fits the quota and two, 300 KiB, do not, while a small second value
  // still does.
  const std::string big(150 << 10, 'x');
  EXPECT_EQ(put(player + "/a", big), 200);
  EXPECT_EQ(put(player + "/a", big), 200) << "a node replaced counts once";
  EXPECT_EQ(put(player + "/b", big), 413);
  EXPECT_EQ(put(player + "/b/small", 1), 200);
  // The new value drops "a" along with the old "b", so the node ends up with one big value and is
  // measured by that.
  EXPECT_EQ(put(player, {{"b", big}}), 200) << "replacing the whole node frees the old";
}

TEST(HttpApiProxyTest, ForwardedAddressesCountOnlyFromTrustedProxies) {
  server::HttpApi::Options options;
  // With one sign-in a minute, a second one counted for the same address gets 429, which reveals
  // the address the server chose.
  options.signInsPerMinute = 1;
  options.trustedProxies = {"127.0.0.1", "10.0.0.9"};
  TestServer behindProxy(TestFolder() / "proxied", options);
  options.trustedProxies.clear();
  // A folder of its own keeps this server's files apart from those of the first.
  TestServer direct(TestFolder() / "direct", options);
  const auto signIn = [](TestServer& server, const std::string& forwardedFor) {
    httplib::Client client(server.address());
    const auto response =
        client.Post("/auth/anonymous", {{"X-Forwarded-For", forwardedFor}}, "", "text/plain");
    return response ? response->status : 0;
  };
  EXPECT_EQ(signIn(behindProxy, "198.51.100.1"), 200);
  // The list is read from its right end: the last hop is a trusted proxy and is passed over, so
  // the address before it counts, and that one is new.
  EXPECT_EQ(signIn(behindProxy, "198.51.100.2, 10.0.0.9"), 200);
  EXPECT_EQ(signIn(behindProxy, "203.0.113.7, 198.51.100.1"), 429) << "the nearest untrusted hop";
  EXPECT_EQ(signIn(direct, "198.51.100.1"), 200);
  // With no trusted proxies the header is ignored. Both requests count for the address of the
  // connection itself, so the second exceeds the limit.
  EXPECT_EQ(signIn(direct, "198.51.100.2"), 429) << "a client cannot pick its own address";
}

TEST_F(HttpApiTest, ReportsHealthReadinessAndMetrics) {
  EXPECT_EQ(client.Get("/healthz")->status, 200);
  EXPECT_EQ(client.Get("/readyz")->status, 200);
  // Gives the 403 expected below; the metrics name its route "/db", without the rest of the path.
  client.Get("/db/Secrets");
  // Not part of its own report: the expected duration count of 3 covers the three requests before
  // it.
  const auto metrics = client.Get("/metrics");
  ASSERT_TRUE(metrics);
  EXPECT_EQ(metrics->status, 200);
  for (const char* line :
       {"sirens_requests_total{route=\"/healthz\",status=\"200\"} 1",
        "sirens_requests_total{route=\"/db\",status=\"403\"} 1",
        "sirens_request_duration_seconds_count 3", "sirens_store_errors_total 0"})
    EXPECT_NE(metrics->body.find(line), std::string::npos) << line << "\n" << metrics->body;
  // The client may have opened a second connection, and the first may not be closed yet.
  EXPECT_NE(metrics->body.find("sirens_active_connections "), std::string::npos) << metrics->body;
}

TEST_F(HttpApiTest, TaggedWritesFailOnConflictWithTheCurrentValue) {
  const Account alice = SignIn(client);
  const std::string node = "/db/Players/" + alice.userId + "/GameData";
  // Nothing has been written to this node yet, and even so the answer must carry a tag, so a first
  // write can be made conditional too.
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
  // The tag in the body is bare while the header has it in quotes. Equal tags let the loser retry
  // from this answer without another read.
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

  // The client lets go of its connection and the server is stopped before the log and the file are
  // read, so neither is still being written.
  client.stop();
  server.Stop();
  const auto log = server.log();
  // One line for each request: two sign-ins, one write and one question for the user.
  ASSERT_EQ(log.size(), 4u);
  for (const std::string& line : log) EXPECT_EQ(line.find(alice.token), std::string::npos) << line;
  const auto stored = engine::ReadWholeFile(server.file());
  // The file must exist and be readable, or not finding the token in it would prove nothing.
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find(alice.token), std::string::npos);
}

TEST(HttpApiSignInTest, NewAccountsPerAddressAreLimited) {
  server::HttpApi::Options options;
  options.signInsPerMinute = 3;
  TestServer limited(TestFolder(), options);
  httplib::Client client(limited.address());
  // The three allowed sign-ins use up the minute's limit, so the fourth is refused.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SignIn(client).token.empty());
  const auto refused = client.Post("/auth/anonymous", "", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
}
