#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/online/store/AccessRules.h"
#include "server/BoardTopCache.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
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
//   GET  /healthz, /readyz, /metrics          -> the process is up; storage answers; counters
// Requests authenticate with "Authorization: Bearer <token>". Errors are {"error": text} with a
// fitting status. One log line per request; tokens and bodies are never logged.
class HttpApi {
 public:
  using LogLine = std::function<void(const std::string&)>;
  static constexpr size_t kMaxBodyBytes = engine::DatabasePath::kMaxValueBytes + (64 << 10);
  static constexpr int kMaxLimitToLast = 1000;

  // New accounts per client address and minute: beyond that, sign-in answers 429.
  static constexpr size_t kDefaultSignInsPerMinute = 30;

  struct Options {
    size_t signInsPerMinute = kDefaultSignInsPerMinute;
    // Addresses of the proxies in front of the server. Only a request from one of them has its
    // client address taken from X-Forwarded-For.
    std::set<std::string> trustedProxies;
    HttpLimits limits = DefaultLimits();
  };
  static HttpLimits DefaultLimits();

  HttpApi(ServerStore& store, LogLine log, Options options);
  explicit HttpApi(ServerStore& store, LogLine log = {}) : HttpApi(store, std::move(log), {}) {}
  HttpApi(const HttpApi&) = delete;
  HttpApi& operator=(const HttpApi&) = delete;

  // Binds to the address and port (0: any free port); returns the port, or -1 on failure.
  int Bind(const std::string& address, int port) { return m_server.Bind(address, port); }
  // Serves until Stop (from another thread). False when it could not serve.
  bool Listen() { return m_server.Listen(); }
  void Stop() { m_server.Stop(); }
  bool running() const { return m_server.running(); }

  // Answers one request (what the HTTP layer calls for each).
  HttpResponse Handle(const HttpRequest& request);
  // The client's address: the connection's, or behind a trusted proxy the last address in
  // X-Forwarded-For that is not one of the trusted proxies.
  std::string ClientAddress(const HttpRequest& request) const;

 private:
  using Clock = std::chrono::steady_clock;
  HttpResponse Route(const HttpRequest& request, Clock::time_point arrival, std::string& route);
  // The user of the request's bearer token; `forged` is set when a token was given but is not
  // valid.
  std::optional<std::string> UserOf(const HttpRequest& request, bool& forged);
  // The path when the caller may read it; otherwise sets the refusal and yields nothing.
  std::optional<engine::DatabasePath> ReadablePath(const HttpRequest& request,
                                                   const std::string& pathText,
                                                   HttpResponse& refusal);

  HttpResponse SignIn(const HttpRequest& request);
  // Counts a sign-in of the address; false when it has had its share this minute.
  bool TakeSignIn(const std::string& address);
  HttpResponse WhoAmI(const HttpRequest& request);
  HttpResponse ReadNode(const HttpRequest& request, const std::string& pathText,
                        Clock::time_point arrival);
  HttpResponse WriteNode(const HttpRequest& request, const std::string& pathText);
  HttpResponse RestRead(const HttpRequest& request, const std::string& pathText);
  HttpResponse Ready();

  ServerStore& m_store;
  LogLine m_log;
  Options m_options;
  Metrics m_metrics;
  BoardTopCache m_boardTops;
  std::mutex m_signInMutex;
  std::map<std::string, std::deque<std::chrono::steady_clock::time_point>>
      m_recentSignIns;                                    // guarded by m_signInMutex
  std::chrono::steady_clock::time_point m_lastForgotten;  // guarded by m_signInMutex
  HttpServer m_server;  // last: it stops before the members its handlers use go
};

}  // namespace server
