#include "server/HttpApi.h"

#include <charconv>
#include <chrono>

#include "server/AccessRules.h"

namespace server {

namespace {
constexpr size_t kMaxTokenBytes = 128;
constexpr size_t kMaxLoggedPathBytes = 200;
constexpr size_t kMaxTrackedAddresses = 10000;
constexpr size_t kWorkerThreads = 64;

void Reply(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& response, int status, const std::string& error) {
  Reply(response, status, {{"error", error}});
}

void Fail(httplib::Response& response, const Verdict& verdict) {
  Fail(response, verdict.status, verdict.error);
}

// The database path of "/db/<path>" (the route's first group); nothing when it is not valid.
std::optional<engine::DatabasePath> PathOf(const httplib::Request& request) {
  return engine::DatabasePath::Parse(request.matches.size() > 1 ? request.matches[1].str() : "");
}

std::string Quoted(const std::string& tag) { return "\"" + tag + "\""; }

std::string Unquoted(std::string tag) {
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
    tag = tag.substr(1, tag.size() - 2);
  return tag;
}

// Printable for a log line: control characters become '?', long paths are cut.
std::string Printable(const std::string& text) {
  std::string out = text.substr(0, kMaxLoggedPathBytes);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  if (text.size() > kMaxLoggedPathBytes) out += "...";
  return out;
}
}  // namespace

bool NestsWithin(std::string_view json, size_t maxDepth) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (const char c : json) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

HttpApi::HttpApi(ServerStore& store, LogLine log, size_t signInsPerMinute)
    : m_store(store), m_log(std::move(log)), m_signInsPerMinute(signInsPerMinute) {
  Install();
}

bool HttpApi::TakeSignIn(const std::string& address) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  const Clock::time_point minuteAgo = now - std::chrono::minutes(1);
  std::lock_guard<std::mutex> lock(m_signInMutex);
  auto forget = [&](std::deque<Clock::time_point>& times) {
    while (!times.empty() && times.front() < minuteAgo) times.pop_front();
  };
  if (m_recentSignIns.size() > kMaxTrackedAddresses) {
    for (auto it = m_recentSignIns.begin(); it != m_recentSignIns.end();) {
      forget(it->second);
      it = it->second.empty() ? m_recentSignIns.erase(it) : std::next(it);
    }
  }
  auto& times = m_recentSignIns[address];
  forget(times);
  if (times.size() >= m_signInsPerMinute) return false;
  times.push_back(now);
  return true;
}

int HttpApi::Bind(const std::string& address, int port) {
  if (port == 0) return m_server.bind_to_any_port(address);
  return m_server.bind_to_port(address, port) ? port : -1;
}

bool HttpApi::Listen() { return m_server.listen_after_bind(); }

void HttpApi::Stop() { m_server.stop(); }

void HttpApi::Install() {
  m_server.set_payload_max_length(kMaxBodyBytes);
  m_server.set_read_timeout(5);
  m_server.set_write_timeout(5);
  m_server.set_tcp_nodelay(true);
  // Every open connection holds a worker thread while it waits for its next request: keep idle
  // connections short and the pool larger than the machine's cores.
  m_server.set_keep_alive_max_count(100);
  m_server.set_keep_alive_timeout(2);
  m_server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
  // A handler of this API: a member function called with the request and the response.
  auto handler = [this](void (HttpApi::*method)(const httplib::Request&, httplib::Response&)) {
    return httplib::Server::Handler(
        [this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); });
  };
  m_server.Post("/auth/anonymous", handler(&HttpApi::SignIn));
  m_server.Get("/auth/user", handler(&HttpApi::WhoAmI));
  m_server.Get(R"(/db(/.*)?)", handler(&HttpApi::ReadNode));
  m_server.Put(R"(/db(/.*)?)", handler(&HttpApi::WriteNode));
  m_server.Get(R"((/.*)\.json)", handler(&HttpApi::RestRead));

  m_server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    const char* reason = response.status == 404   ? "no such resource"
                         : response.status == 413 ? "the request body is too large"
                         : response.status == 405 ? "method not allowed"
                                                  : "bad request";
    Fail(response, response.status, reason);
  });
  m_server.set_exception_handler(
      [this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
        std::string what = "unknown";
        try {
          if (error) std::rethrow_exception(error);
        } catch (const std::exception& e) {
          what = e.what();
        } catch (...) {
        }
        if (m_log) m_log("error: " + what);
        Fail(response, 500, "internal error");
      });
  m_server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    if (m_log)
      m_log(request.remote_addr + " " + request.method + " " + Printable(request.path) + " " +
            std::to_string(response.status));
  });
}

std::optional<std::string> HttpApi::UserOf(const httplib::Request& request, bool& forged) {
  forged = false;
  if (!request.has_header("Authorization")) return std::nullopt;
  const std::string header = request.get_header_value("Authorization");
  static const std::string kScheme = "Bearer ";
  if (header.size() > kScheme.size() + kMaxTokenBytes || header.rfind(kScheme, 0) != 0) {
    forged = true;
    return std::nullopt;
  }
  auto user = m_store.UserOfToken(header.substr(kScheme.size()));
  forged = !user;
  return user;
}

void HttpApi::SignIn(const httplib::Request& request, httplib::Response& response) {
  if (!TakeSignIn(request.remote_addr))
    return Fail(response, 429, "too many new accounts from this address; try again later");
  const NewUser user = m_store.CreateUser();
  Reply(response, 200, {{"userId", user.userId}, {"token", user.token}});
}

void HttpApi::WhoAmI(const httplib::Request& request, httplib::Response& response) {
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (!user) return Fail(response, 401, forged ? "the token is not valid" : "sign in first");
  Reply(response, 200, {{"userId", *user}});
}

std::optional<engine::DatabasePath> HttpApi::ReadablePath(const httplib::Request& request,
                                                          httplib::Response& response) {
  auto path = PathOf(request);
  if (!path) {
    Fail(response, 400, "invalid database path");
    return std::nullopt;
  }
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (forged) {
    Fail(response, 401, "the token is not valid");
    return std::nullopt;
  }
  if (Verdict verdict = Check(Operation::Read, *path, user); !verdict.allowed()) {
    Fail(response, verdict);
    return std::nullopt;
  }
  return path;
}

void HttpApi::ReadNode(const httplib::Request& request, httplib::Response& response) {
  const auto path = ReadablePath(request, response);
  if (!path) return;

  if (!request.has_param("orderBy")) {
    const TaggedValue node = m_store.Read(*path);
    response.set_header("ETag", Quoted(node.tag));
    return Reply(response, 200, {{"value", node.value}});
  }
  const std::string child = request.get_param_value("orderBy");
  if (!engine::DatabasePath::IsValidKey(child)) return Fail(response, 400, "invalid orderBy key");
  const std::string limitText =
      request.has_param("limitToLast") ? request.get_param_value("limitToLast") : "";
  int limit = 0;
  const auto [end, error] =
      std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
  if (error != std::errc() || end != limitText.data() + limitText.size() || limit < 1 ||
      limit > kMaxLimitToLast)
    return Fail(response, 400, "limitToLast must be from 1 to " + std::to_string(kMaxLimitToLast));
  nlohmann::json children = nlohmann::json::array();
  for (auto& [key, value] : m_store.ReadOrdered(*path, child, static_cast<size_t>(limit)))
    children.push_back({{"key", key}, {"value", std::move(value)}});
  Reply(response, 200, {{"children", std::move(children)}});
}

void HttpApi::WriteNode(const httplib::Request& request, httplib::Response& response) {
  const auto path = PathOf(request);
  if (!path) return Fail(response, 400, "invalid database path");
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (forged) return Fail(response, 401, "the token is not valid");
  if (!user) return Fail(response, 401, "sign in first");
  if (!NestsWithin(request.body, engine::DatabasePath::kMaxDepth))
    return Fail(response, 400, "the value is nested too deeply");
  const nlohmann::json value = nlohmann::json::parse(request.body, nullptr, false);
  if (value.is_discarded()) return Fail(response, 400, "the body is not JSON");
  if (Verdict verdict = Check(Operation::Write, *path, user, &value); !verdict.allowed())
    return Fail(response, verdict);
  std::string why;
  if (!path->CanHold(value, &why)) return Fail(response, 400, why);

  std::optional<std::string> ifMatch;
  if (request.has_header("If-Match")) ifMatch = Unquoted(request.get_header_value("If-Match"));
  const StoreWrite write = m_store.Write(*path, value, ifMatch);
  if (!write.written)
    return Reply(response, 412,
                 {{"error", "the node has changed"},
                  {"value", write.current.value},
                  {"etag", write.current.tag}});
  response.set_header("ETag", Quoted(write.current.tag));
  Reply(response, 200, {{"etag", write.current.tag}});
}

void HttpApi::RestRead(const httplib::Request& request, httplib::Response& response) {
  const auto path = ReadablePath(request, response);
  if (!path) return;
  Reply(response, 200, m_store.Read(*path).value);
}

}  // namespace server
