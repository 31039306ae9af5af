#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

struct HttpRequest {
  std::string method;
  std::string path;                            // percent-decoded
  std::map<std::string, std::string> query;    // percent-decoded
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  std::string peer;  // the address of the connection's other end

  const std::string* Header(const std::string& lowerCaseName) const;
};

struct HttpResponse {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

// What one client may ask of the server. A request's headers and body together must arrive
// within `requestDeadline`; a body counts against `maxBodyBytes` as its bytes arrive, whatever
// its transfer form, and bodies in a content coding are refused (415), so the limit is on the
// bytes the handler sees.
struct HttpLimits {
  size_t maxBodyBytes = 1 << 20;
  size_t maxHeaderBytes = 16 << 10;
  size_t maxHeaderFields = 100;
  std::chrono::milliseconds requestDeadline{10000};
  std::chrono::milliseconds idleTimeout{30000};  // between the requests of a connection
  size_t maxConnections = 10000;
  int listenBacklog = 4096;
  int ioThreads = 2;       // reading and writing, never blocked by a handler
  int handlerThreads = 8;  // running handlers, which may wait for storage
};

// An asynchronous HTTP/1.1 server: slow or idle clients cost a socket and a buffer, never a
// thread, so they cannot stop others from being served. Requests that break the limits are
// answered by `reject` (400, 408 is not sent: a late client is just dropped, 413, 415, 431) and
// their connection is closed.
class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  using Reject = std::function<HttpResponse(int status, const std::string& peer)>;

  HttpServer(Handler handler, Reject reject, HttpLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds to the address and port (0: any free port); returns the port, or -1 on failure.
  int Bind(const std::string& address, int port);
  // Serves until Stop (from another thread). False when it could not serve.
  bool Listen();
  // Stops reading and answering at once; handlers already running finish first.
  void Stop();
  bool running() const { return m_running; }
  size_t activeConnections() const { return m_activeConnections; }

 private:
  class Impl;
  class Connection;
  std::atomic<bool> m_running{false};
  std::atomic<size_t> m_activeConnections{0};
  std::unique_ptr<Impl> m_impl;  // last: its connections count down m_activeConnections
};

// Parses one whole request from `bytes` under the limits, as a connection does: the request, or
// nothing with `refusal` set to the status that answers it (0 when the bytes end too early).
std::optional<HttpRequest> ParseHttpRequest(std::string_view bytes, const HttpLimits& limits,
                                            int& refusal);

// Percent-decodes URL text; nothing when an escape is broken. `plusIsSpace` for query texts.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace);

}  // namespace server
