#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>

#include "server/ServerStore.h"

namespace server {

// The hosted database over HTTP, answered from a ServerStore under the access rules:
//   POST /auth/anonymous                      -> {"userId", "token"}: a new anonymous account
//   GET  /auth/user                           -> {"userId"} of the bearer token
//   GET  /db/<path>                           -> {"value"}, with the node's tag as ETag
//   GET  /db/<path>?orderBy=C&limitToLast=N   -> {"children": [{"key", "value"}, ...]}
//   PUT  /db/<path>  (JSON body)              -> {"etag"}; with If-Match, 412 and the current
//                                                {"value", "etag"} when the node has changed
//   GET  /<path>.json                         -> the node's JSON (the REST form; null when empty)
// Requests authenticate with "Authorization: Bearer <token>". Errors are {"error": text} with a
// fitting status. One log line per request; tokens and bodies are never logged.
class HttpApi {
 public:
  using LogLine = std::function<void(const std::string&)>;
  static constexpr size_t kMaxBodyBytes = engine::DatabasePath::kMaxValueBytes + (64 << 10);
  static constexpr int kMaxLimitToLast = 1000;

  // New accounts per client address and minute: beyond that, sign-in answers 429.
  static constexpr size_t kDefaultSignInsPerMinute = 30;

  explicit HttpApi(ServerStore& store, LogLine log = {},
                   size_t signInsPerMinute = kDefaultSignInsPerMinute);
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  // Binds to the address and port (0: any free port); returns the port, or -1 on failure.
  int Bind(const std::string& address, int port);
  // Serves until Stop (from another thread). False when it could not serve.
  bool Listen();
  void Stop();
  bool running() const { return m_server.is_running(); }

 private:
  void Install();
  // The user of the request's bearer token; `forged` is set when a token was given but is not
  // valid.
  std::optional<std::string> UserOf(const httplib::Request& request, bool& forged);

  // The request's path when its caller may read it; otherwise answers the request (400, 401
  // or 403) and yields nothing.
  std::optional<engine::DatabasePath> ReadablePath(const httplib::Request& request,
                                                   httplib::Response& response);

  void SignIn(const httplib::Request& request, httplib::Response& response);
  // Counts a sign-in of the address; false when it has had its share this minute.
  bool TakeSignIn(const std::string& address);
  void WhoAmI(const httplib::Request& request, httplib::Response& response);
  void ReadNode(const httplib::Request& request, httplib::Response& response);
  void WriteNode(const httplib::Request& request, httplib::Response& response);
  void RestRead(const httplib::Request& request, httplib::Response& response);

  ServerStore& m_store;
  LogLine m_log;
  size_t m_signInsPerMinute;
  std::mutex m_signInMutex;
  std::map<std::string, std::deque<std::chrono::steady_clock::time_point>>
      m_recentSignIns;  // guarded by m_signInMutex
  httplib::Server m_server;
};

// Whether JSON text nests arrays and objects no deeper than `maxDepth` (checked before parsing,
// so that hostile text cannot exhaust the stack of recursive code that walks the value).
bool NestsWithin(std::string_view json, size_t maxDepth);

}  // namespace server
