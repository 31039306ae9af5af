/*
 * Serves database requests by talking HTTP to a server from a worker. The public methods pack
 * their arguments into jobs, and Run hands each job the one Connection, which owns the HTTP client
 * and the account. Connection turns a path into an encoded address, adds the bearer token if it
 * has one, and turns the answer into a result whose error text usually comes from FailureOf.
 * Credentials are read when the connection is made and saved when a new account is created, so an
 * installation keeps its account between starts.
 */
#include "platform/online/HttpHostedDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/device/Files.h"
#include "platform/online/store/DatabasePath.h"

namespace engine {

namespace {
constexpr time_t kConnectSeconds = 5;
constexpr time_t kTransferSeconds = 10;
constexpr const char* kJson = "application/json";

// "http://host:port/prefix" -> ("http://host:port", "/prefix").
std::pair<std::string, std::string> SplitRoot(std::string root) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  const size_t scheme = root.find("://");
  const size_t slash = root.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  if (slash == std::string::npos) return {root, ""};
  return {root.substr(0, slash), root.substr(slash)};
}

// Percent-encodes everything but unreserved characters.
std::string Encoded(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // A plain char may be negative, which std::isalnum does not accept and which would spoil the
    // table index below. The two UTF-8 bytes C3 A9 become "%C3%A9".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    }
  }
  return out;
}

// Segments are encoded one at a time so that the slashes between them stay separators: "a b" and
// "c" give "/a%20b/c". A path without segments gives an empty string.
std::string EncodedPath(const DatabasePath& path) {
  std::string out;
  for (const std::string& segment : path.segments()) out += "/" + Encoded(segment);
  return out;
}

// Tags are kept bare because Transact adds the quotes itself. Text without a quote at both ends
// comes back unchanged.
std::string Unquoted(std::string tag) {
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
    tag = tag.substr(1, tag.size() - 2);
  return tag;
}

// The parsed body of a response, or nothing.
std::optional<nlohmann::json> BodyOf(const httplib::Result& response) {
  if (!response) return std::nullopt;
  // Exceptions are off, so malformed text yields a discarded value. A body of JSON null is still a
  // body, which RestRead relies on to tell an empty node from a bad answer.
  nlohmann::json body = nlohmann::json::parse(response->body, nullptr, false);
  if (body.is_discarded()) return std::nullopt;
  return body;
}

// Why a response is not a success; "" when it is one (status 200).
std::string FailureOf(const httplib::Result& response) {
  if (!response) return "cannot reach the server: " + httplib::to_string(response.error());
  // Other 2xx statuses count as failures too. For a failure, the server's own "error" text is
  // added when the body has one.
  if (response->status == 200) return "";
  std::string why = "the server answered " + std::to_string(response->status);
  if (const auto body = BodyOf(response);
      body && body->is_object() && body->contains("error") && (*body)["error"].is_string())
    why += ": " + (*body)["error"].get<std::string>();
  return why;
}

// Writes the file readable and writable by its owner only, atomically.
bool WritePrivateFile(const std::filesystem::path& path, const std::string& content,
                      std::string& error) {
  std::error_code ec;
  // An error here is not reported on its own; if the folder is missing, opening the temporary file
  // fails and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // The temporary file lies beside the target, so the rename stays within one file system and
  // replaces the old file in a single step.
  const std::filesystem::path temporary = path.string() + ".tmp";
  // O_NOFOLLOW makes the open fail if the temporary name is a symbolic link, and O_CLOEXEC keeps
  // the descriptor out of programs started meanwhile.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = "cannot write " + temporary.string();
    return false;
  }
  // The mode given to open counts only when the file is created, so a leftover temporary file
  // needs its permissions set here, before any content goes in.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  for (size_t written = 0; ok && written < content.size();) {
    // One write may take fewer bytes than asked, so the loop goes on from where the last one
    // ended.
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  // The calls stand left of the && so that they run even after an earlier failure; otherwise the
  // descriptor would stay open. Syncing before the rename keeps the final name from pointing at
  // content not yet flushed.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    // After a failure the target still has its earlier content, if it had any; only the temporary
    // file is cleared away.
    std::filesystem::remove(temporary, ec);
    error = "cannot write " + path.string();
  }
  return ok;
}
}  // namespace

// The worker's connection to the server and the account it speaks for.
struct HttpHostedDatabase::Connection {
  Connection(const std::string& root, std::filesystem::path file, TransactionRetry retrying)
      : rootAddress(root), credentialsFile(std::move(file)), retry(retrying) {
    auto [schemeHostPort, pathPrefix] = SplitRoot(root);
    prefix = std::move(pathPrefix);
    client = std::make_unique<httplib::Client>(schemeHostPort);
    client->set_connection_timeout(kConnectSeconds);
    client->set_read_timeout(kTransferSeconds);
    client->set_write_timeout(kTransferSeconds);
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // a request is written in parts; waiting for ACKs costs 40 ms
    client->set_url_encode(false);  // paths are encoded here, segment by segment
    client->enable_server_certificate_verification(true);
    LoadCredentials();
  }

  httplib::Headers Headers() const {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
  }
  std::string NodeUrl(const DatabasePath& path) const { return prefix + "/db" + EncodedPath(path); }

  // A known token is checked with the server first. Only a 401 discards the account and goes on to
  // create another; an unreachable server or a 503, say, returns an error and keeps the account
  // for the next try.
  SignInResult SignIn() {
    SignInResult result;
    if (!token.empty()) {
      const auto response = client->Get(prefix + "/auth/user", Headers());
      if (response && response->status == 401) {
        userId.clear();  // the server no longer knows this account: make a new one
        token.clear();
      } else if (result.error = FailureOf(response); !result.error.empty()) {
        return result;
      } else {
        result.user.userId = userId;
        return result;
      }
    }
    const auto response = client->Post(prefix + "/auth/anonymous", "", kJson);
    if (result.error = FailureOf(response); !result.error.empty()) return result;
    const auto body = BodyOf(response);
    if (!body || !body->is_object() || !(*body)["userId"].is_string() ||
        !(*body)["token"].is_string()) {
      result.error = "the server's sign-in answer is not understood";
      return result;
    }
    userId = (*body)["userId"].get<std::string>();
    token = (*body)["token"].get<std::string>();
    // Without its credentials the account would be lost at the next start: report a failure.
    if (!SaveCredentials(result.error)) return result;
    result.user.userId = userId;
    return result;
  }

  // The node's value and tag, or an error.
  std::string ReadTagged(const DatabasePath& path, nlohmann::json& value, std::string& tag) {
    const auto response = client->Get(NodeUrl(path), Headers());
    if (std::string failure = FailureOf(response); !failure.empty()) return failure;
    const auto body = BodyOf(response);
    // The key must be there, but its value may be null: that is how an empty node is told from an
    // answer of the wrong shape.
    if (!body || !body->is_object() || !body->contains("value"))
      return "the server's answer is not understood";
    value = (*body)["value"];
    tag = Unquoted(response->get_header_value("ETag"));
    return "";
  }

  ReadResult Read(const DatabasePath& path) {
    ReadResult result;
    nlohmann::json value;
    std::string tag;
    result.error = ReadTagged(path, value, tag);
    // A null value leaves json unset, which is how ReadResult marks an empty node.
    if (result.error.empty() && !value.is_null()) result.json = value.dump();
    return result;
  }

  ChildrenResult ReadOrdered(const DatabasePath& path, const std::string& child, int limit) {
    ChildrenResult result;
    // A limit of zero or less succeeds with no children and sends no request.
    if (limit <= 0) return result;
    const auto response = client->Get(
        NodeUrl(path) + "?orderBy=" + Encoded(child) + "&limitToLast=" + std::to_string(limit),
        Headers());
    if (result.error = FailureOf(response); !result.error.empty()) return result;
    const auto body = BodyOf(response);
    if (!body || !body->is_object() || !(*body)["children"].is_array()) {
      result.error = "the server's answer is not understood";
      return result;
    }
    for (const auto& item : (*body)["children"]) {
      // A malformed entry is skipped and the rest are kept. An entry with a key but no "value" is
      // returned as "null".
      if (!item.is_object() || !item.contains("key") || !item["key"].is_string()) continue;
      result.children.push_back(
          {item["key"].get<std::string>(), item.value("value", nlohmann::json()).dump()});
    }
    return result;
  }

  WriteResult Write(const DatabasePath& path, const std::string& json) {
    // No If-Match header is sent, so this replaces the node whatever it holds by now. The text
    // goes out as given, without being parsed here.
    return {FailureOf(client->Put(NodeUrl(path), Headers(), json, kJson))};
  }

  // Locks nothing on the server: it reads the value with its tag, runs update, and writes on the
  // condition that the tag still matches. A 412 answer brings the newer value and tag, so the next
  // round needs no extra read. The loop ends on a commit, an abort, an error or the end of the
  // time budget.
  TransactionResult Transact(const DatabasePath& path, const TransactionUpdate& update) {
    using Clock = std::chrono::steady_clock;
    // The first read counts against the budget too. The deadline is tested only after a conflict,
    // so it does not cut short a request under way.
    const Clock::time_point deadline = Clock::now() + retry.budget;
    std::chrono::milliseconds pauseLimit = retry.firstPause;
    TransactionResult result;
    nlohmann::json current;
    std::string tag;
    if (result.error = ReadTagged(path, current, tag); !result.error.empty()) return result;
    while (true) {
      std::optional<nlohmann::json> next;
      // The update is the caller's code; an exception from it becomes an error result here instead
      // of leaving the job.
      try {
        next = update(current);
      } catch (const std::exception& e) {
        result.error = std::string("the transaction's update failed: ") + e.what();
        return result;
      }
      // An abort leaves both error empty and committed false, and nothing is sent.
      if (!next) return result;  // aborted
      httplib::Headers headers = Headers();
      headers.emplace("If-Match", "\"" + tag + "\"");
      const auto response = client->Put(NodeUrl(path), headers, next->dump(), kJson);
      // Only a conflict is retried. With no response it is unknown whether the write took place,
      // so the transaction ends with an error rather than running the update again.
      if (!response || response->status != 412) {
        result.error = FailureOf(response);
        result.committed = result.error.empty();
        return result;
      }
      // Someone else wrote first: the answer carries the fresher value to decide on again.
      const auto body = BodyOf(response);
      if (!body || !body->is_object() || !(*body)["etag"].is_string()) {
        result.error = "the server's conflict answer is not understood";
        return result;
      }
      current = (*body)["value"];
      tag = (*body)["etag"].get<std::string>();
      // A random pause keeps clients that collided from colliding again in step. It is drawn in
      // microseconds, from zero up to the current limit, so even a limit of 1 ms leaves many
      // different pauses.
      const auto pause = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(
          0, std::chrono::microseconds(pauseLimit).count())(random));
      // When the pause would reach the deadline, the transaction gives up now instead of sleeping
      // first.
      if (Clock::now() + pause >= deadline) break;
      std::this_thread::sleep_for(pause);
      // With a first pause of 10 ms and a longest of 50 ms, the limits run 10, 20, 40, 50, 50.
      pauseLimit = std::min(pauseLimit * 2, retry.longestPause);
    }
    result.error = "the node kept changing; the transaction gave up";
    return result;
  }

  // Unlike a read under "/db", the whole body is the node's value here, with no "value" wrapper
  // and no tag.
  ReadResult RestRead(const DatabasePath& path) {
    ReadResult result;
    const auto response = client->Get(prefix + EncodedPath(path) + ".json", Headers());
    if (result.error = FailureOf(response); !result.error.empty()) return result;
    const auto body = BodyOf(response);
    if (!body)
      result.error = "the server's answer is not JSON";
    else if (!body->is_null())
      result.json = body->dump();
    return result;
  }

  // A missing file, malformed text or another server's account leaves userId and token empty, and
  // the next sign-in then creates an account. The address is compared as text, so the same server
  // written with an extra trailing slash counts as another one.
  void LoadCredentials() {
    const auto text = ReadWholeFile(credentialsFile);
    if (!text) return;
    const auto saved = nlohmann::json::parse(*text, nullptr, false);
    // An account belongs to one server.
    if (!saved.is_object() || saved.value("server", "") != rootAddress) return;
    userId = saved.value("userId", "");
    token = saved.value("token", "");
  }

  // The file holds one account, so saving replaces the account of any other server.
  bool SaveCredentials(std::string& error) const {
    const nlohmann::json saved = {{"server", rootAddress}, {"userId", userId}, {"token", token}};
    return WritePrivateFile(credentialsFile, saved.dump(), error);
  }

  // The address as given, not split, because it marks which server the saved account belongs to.
  std::string rootAddress;
  std::filesystem::path credentialsFile;
  // Either empty or starting with a slash, so paths can be appended directly.
  std::string prefix;
  std::unique_ptr<httplib::Client> client;
  std::string userId;
  // Empty while there is no account; requests then carry no Authorization header.
  std::string token;
  TransactionRetry retry;
  // Seeded separately for each connection, so that competing clients draw different pauses.
  std::minstd_rand random{std::random_device()()};
};

HttpHostedDatabase::HttpHostedDatabase(std::string rootAddress,
                                       std::filesystem::path credentialsFile,
                                       TransactionRetry retry)
    : m_rootAddress(std::move(rootAddress)),
      m_credentialsFile(std::move(credentialsFile)),
      m_retry(retry) {
  // Started in the body, once the members that Run reads have been set.
  m_worker.Start([this] { Run(); });
}

HttpHostedDatabase::~HttpHostedDatabase() { m_worker.Stop(); }

// The connection lives on this function's stack and jobs borrow it by reference, so the client,
// the account and the random generator need no lock.
void HttpHostedDatabase::Run() {
  Connection connection(m_rootAddress, m_credentialsFile, m_retry);
  m_worker.RunJobs([&connection](Job& job) { job(connection); });
}

void HttpHostedDatabase::SignInAnonymously(std::function<void(SignInResult)> done) {
  Request<SignInResult>(std::move(done), [](Connection& c) { return c.SignIn(); });
}

void HttpHostedDatabase::Get(const std::string& path, std::function<void(ReadResult)> done) {
  OnPath<ReadResult>(path, std::move(done),
                     [](Connection& c, const DatabasePath& p) { return c.Read(p); });
}

void HttpHostedDatabase::GetOrderedByChild(const std::string& path, const std::string& orderByChild,
                                           int limitToLast,
                                           std::function<void(ChildrenResult)> done) {
  // Copies the arguments, since the caller's strings may be gone when the job runs.
  OnPath<ChildrenResult>(path, std::move(done), [=](Connection& c, const DatabasePath& p) {
    return c.ReadOrdered(p, orderByChild, limitToLast);
  });
}

void HttpHostedDatabase::Set(const std::string& path, const std::string& json,
                             std::function<void(WriteResult)> done) {
  OnPath<WriteResult>(path, std::move(done),
                      [json](Connection& c, const DatabasePath& p) { return c.Write(p, json); });
}

void HttpHostedDatabase::RunTransaction(const std::string& path, TransactionUpdate update,
                                        std::function<void(TransactionResult)> done) {
  OnPath<TransactionResult>(path, std::move(done),
                            [update = std::move(update)](Connection& c, const DatabasePath& p) {
                              return c.Transact(p, update);
                            });
}

void HttpHostedDatabase::RestGet(const std::string& restPath,
                                 std::function<void(ReadResult)> done) {
  const auto path = PathOfRestAddress(restPath);
  if (!path) {
    // Even this error goes through a job, so done is not called from inside RestGet.
    Request<ReadResult>(std::move(done), [restPath](Connection&) {
      return ReadResult{"not a REST address: '" + restPath + "'", std::nullopt};
    });
    return;
  }
  OnPath<ReadResult>(*path, std::move(done),
                     [](Connection& c, const DatabasePath& p) { return c.RestRead(p); });
}

}  // namespace engine
