/*
 * Answers HTTP requests from the store under the access rules. The HTTP layer passes each parsed
 * request to Handle, which times it, turns exceptions into a 500, and counts and logs the outcome;
 * Route picks the handler and the metrics label. Handlers for database paths work in a fixed
 * order: parse the path, identify the user by token, check access, and only then touch the store.
 * Requests run on several threads, so the sign-in history they share is kept under its own mutex.
 */
#include "server/HttpApi.h"

#include <charconv>
#include <cstdio>

namespace server {

namespace {
// Longer tokens are refused without asking the store.
constexpr size_t kMaxTokenBytes = 128;
constexpr size_t kMaxLoggedPathBytes = 200;
// This starts a sweep of quiet addresses and is not a hard cap: the table can grow past it while
// the addresses are all recent.
constexpr size_t kMaxTrackedAddresses = 10000;
constexpr size_t kMaxForwardedBytes = 1024;

HttpResponse Reply(int status, const nlohmann::json& body) {
  HttpResponse response;
  response.status = status;
  // Texts that came from outside may hold bytes that are not UTF-8; they are replaced, never
  // allowed to fail the answer.
  response.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return response;
}

HttpResponse Fail(int status, const std::string& error) {
  return Reply(status, {{"error", error}});
}

HttpResponse Fail(const engine::Verdict& verdict) { return Fail(verdict.status, verdict.error); }

// Texts for requests the HTTP layer refuses before Handle sees them.
const char* ReasonOf(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 404:
      return "no such resource";
    case 413:
      return "the request is too large";
    case 415:
      return "content codings are not accepted; send the body as it is";
    case 431:
      return "the request's header is too large";
    default:
      return "the request was refused";
  }
}

// The ETag header carries the tag in quotes, while JSON bodies carry it bare.
std::string Quoted(const std::string& tag) { return "\"" + tag + "\""; }

// Undoes Quoted for If-Match and lets a bare tag through unchanged. The size test keeps a lone
// quote character from counting as both the opening and the closing one.
std::string Unquoted(std::string tag) {
  if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"')
    tag = tag.substr(1, tag.size() - 2);
  return tag;
}

// Printable for a log line: control characters, quotes and backslashes become '?', long texts
// are cut.
std::string Printable(const std::string& text) {
  // Cutting comes first, so the loop below is bounded: a text of 250 bytes becomes 200 bytes plus
  // the dots.
  std::string out = text.substr(0, kMaxLoggedPathBytes);
  for (char& c : out) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '"' || c == '\\') c = '?';
  }
  if (text.size() > kMaxLoggedPathBytes) out += "...";
  return out;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// The body of an ordered read.
std::string ChildrenBody(const std::vector<std::pair<std::string, nlohmann::json>>& ordered) {
  // An array keeps the store's order, which a JSON object would lose by sorting its keys. Starting
  // from array() also makes an empty result [] instead of null.
  nlohmann::json children = nlohmann::json::array();
  for (const auto& [key, value] : ordered) children.push_back({{"key", key}, {"value", value}});
  return Reply(200, {{"children", std::move(children)}}).body;
}

// Takes seconds: 0.01234 gives "12.34".
std::string Milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds * 1000);
  return text;
}
}  // namespace

HttpLimits HttpApi::DefaultLimits() {
  HttpLimits limits;
  // The margin above kMaxValueBytes lets a body somewhat larger than the largest value reach
  // WriteNode instead of ending in a 413.
  limits.maxBodyBytes = kMaxBodyBytes;
  return limits;
}

HttpApi::HttpApi(ServerStore& store, LogLine log, Options options)
    : m_store(store),
      m_log(std::move(log)),
      m_options(std::move(options)),
      m_server([this](const HttpRequest& request) { return Handle(request); },
               [this](int status, const std::string& peer) {
                 // Refused requests never reach Handle, so they are counted and logged here, with
                 // no duration. This runs on the network threads while Handle runs on the handler
                 // threads, so the log function must bear concurrent calls.
                 m_metrics.CountRequest("refused", status, 0);
                 if (m_log)
                   m_log("request refused status=" + std::to_string(status) + " peer=" + peer);
                 return Fail(status, ReasonOf(status));
               },
               m_options.limits) {}

std::string HttpApi::ClientAddress(const HttpRequest& request) const {
  // Example: P and Q are trusted, the peer is P and the header is "A, B, Q". Read from the right,
  // Q is skipped and B is the answer; A is ignored, since B could have sent it as any text.
  const std::string* forwarded = request.Header("x-forwarded-for");
  if (!forwarded || !m_options.trustedProxies.count(request.peer)) return request.peer;
  // Each proxy appends the address it heard from: the last one that is not ours is the client.
  std::string_view list(*forwarded);
  if (list.size() > kMaxForwardedBytes) return request.peer;
  // Stays the peer when the header holds nothing but commas and blanks. When every hop is trusted,
  // the leftmost one is the result.
  std::string client = request.peer;
  while (!list.empty()) {
    const size_t comma = list.rfind(',');
    const std::string hop =
        Trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(0, comma);
    if (hop.empty()) continue;
    client = hop;
    if (!m_options.trustedProxies.count(hop)) break;
  }
  return client;
}

// A sliding window: the address's sign-ins of the last minute are kept as times, and a new one is
// taken only while there are fewer than signInsPerMinute.
bool HttpApi::TakeSignIn(const std::string& address) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  const Clock::time_point minuteAgo = now - std::chrono::minutes(1);
  std::lock_guard<std::mutex> lock(m_signInMutex);
  // New times go in at the back, so popping can stop at the first one still inside the minute.
  auto forget = [&](std::deque<Clock::time_point>& times) {
    while (!times.empty() && times.front() < minuteAgo) times.pop_front();
  };
  // Past many addresses, the quiet ones are forgotten, at most once a second (not per sign-in).
  if (m_recentSignIns.size() > kMaxTrackedAddresses &&
      now - m_lastForgotten > std::chrono::seconds(1)) {
    m_lastForgotten = now;
    for (auto it = m_recentSignIns.begin(); it != m_recentSignIns.end();) {
      forget(it->second);
      // erase returns the next element, which keeps the iterator valid while entries go.
      it = it->second.empty() ? m_recentSignIns.erase(it) : std::next(it);
    }
  }
  // Looked up after the sweep, which would erase a new, still empty entry and leave this reference
  // dangling.
  auto& times = m_recentSignIns[address];
  forget(times);
  // A refused attempt is not recorded, so retrying does not prolong the wait. With a limit of 30,
  // the 31st sign-in succeeds once the oldest of the 30 is over a minute old.
  if (times.size() >= m_options.signInsPerMinute) return false;
  times.push_back(now);
  return true;
}

HttpResponse HttpApi::Handle(const HttpRequest& request) {
  const auto start = Clock::now();
  // Route replaces this with one of a few fixed labels. Text chosen by a client never becomes a
  // label, so the number of distinct routes in the metrics stays bounded.
  std::string route = "other";
  HttpResponse response;
  try {
    response = Route(request, start, route);
  } catch (const std::exception& e) {
    // Any std::exception that leaves Route counts as a store error. Its text goes to the log only;
    // the client gets a general message.
    m_metrics.CountStoreError();
    if (m_log) m_log(std::string("error: ") + e.what());
    response = Fail(500, "internal error");
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m_metrics.CountRequest(route, response.status, seconds);
  // The method, path and client address can hold text sent by the client, so they pass through
  // Printable; the route is one of our own labels.
  if (m_log)
    m_log("request method=" + Printable(request.method) + " route=" + route + " path=\"" +
          Printable(request.path) + "\" status=" + std::to_string(response.status) +
          " ms=" + Milliseconds(seconds) + " client=" + Printable(ClientAddress(request)));
  return response;
}

// Each branch sets the label before calling its handler, so that a request that throws is still
// counted under its route.
HttpResponse HttpApi::Route(const HttpRequest& request, Clock::time_point arrival,
                            std::string& route) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  const bool get = method == "GET";
  // The slash in the prefix keeps paths such as "/dbx" out of this branch.
  if (path == "/db" || path.rfind("/db/", 0) == 0) {
    route = "/db";
    // "/db/a/b" gives "/a/b", and "/db" alone gives an empty text. Methods other than GET and PUT
    // fall through to the 404 but keep the "/db" label.
    const std::string pathText = path.substr(3);
    if (get) return ReadNode(request, pathText, arrival);
    if (method == "PUT") return WriteNode(request, pathText);
  } else if (path == "/auth/anonymous" && method == "POST") {
    route = path;
    return SignIn(request);
  } else if (path == "/auth/user" && get) {
    route = path;
    return WhoAmI(request);
  } else if (path == "/healthz" && get) {
    route = path;
    return Reply(200, {{"status", "ok"}});
  } else if (path == "/readyz" && get) {
    route = path;
    return Ready();
  } else if (path == "/metrics" && get) {
    route = path;
    HttpResponse metrics;
    metrics.body = m_metrics.Text(m_server.activeConnections());
    metrics.contentType = "text/plain; version=0.0.4";
    return metrics;
  } else if (get && path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0) {
    // Tested last, so "/db/x.json" is a plain database read. "/a/b.json" reads "/a/b", and
    // "/.json", at six characters, just passes the length test and reads "/".
    route = "/.json";
    return RestRead(request, path.substr(0, path.size() - 5));
  }
  return Fail(404, "no such resource");
}

// Three outcomes: no header gives no user and forged false; a header that yields no user sets
// forged; a valid token gives the user. Callers can thus treat an anonymous request differently
// from a bad token.
std::optional<std::string> HttpApi::UserOf(const HttpRequest& request, bool& forged) {
  forged = false;
  const std::string* header = request.Header("authorization");
  if (!header) return std::nullopt;
  static const std::string kScheme = "Bearer ";
  // The scheme is matched exactly, so another scheme or a lower-case "bearer" counts as a bad
  // token, not as a missing one.
  if (header->size() > kScheme.size() + kMaxTokenBytes || header->rfind(kScheme, 0) != 0) {
    forged = true;
    return std::nullopt;
  }
  auto user = m_store.UserOfToken(header->substr(kScheme.size()));
  forged = !user;
  return user;
}

HttpResponse HttpApi::SignIn(const HttpRequest& request) {
  // The sign-in is charged before the account exists, so it stays charged if CreateUser throws.
  if (!TakeSignIn(ClientAddress(request)))
    return Fail(429, "too many new accounts from this address; try again later");
  const NewUser user = m_store.CreateUser();
  return Reply(200, {{"userId", user.userId}, {"token", user.token}});
}

HttpResponse HttpApi::WhoAmI(const HttpRequest& request) {
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (!user) return Fail(401, forged ? "the token is not valid" : "sign in first");
  return Reply(200, {{"userId", *user}});
}

HttpResponse HttpApi::Ready() {
  // Unlike /healthz, which answers without touching the store, this fails with a 503 when storage
  // is away.
  if (!m_store.Reachable()) return Fail(503, "storage does not answer");
  return Reply(200, {{"status", "ready"}});
}

std::optional<engine::DatabasePath> HttpApi::ReadablePath(const HttpRequest& request,
                                                          const std::string& pathText,
                                                          HttpResponse& refusal) {
  auto path = engine::DatabasePath::Parse(pathText);
  if (!path) {
    refusal = Fail(400, "invalid database path");
    return std::nullopt;
  }
  // A bad token is refused even where an anonymous caller could read. A request without a token
  // goes on, and CheckAccess decides with no user.
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (forged) {
    refusal = Fail(401, "the token is not valid");
    return std::nullopt;
  }
  if (engine::Verdict verdict = engine::CheckAccess(engine::Access::Read, *path, user);
      !verdict.allowed()) {
    refusal = Fail(verdict);
    return std::nullopt;
  }
  return path;
}

HttpResponse HttpApi::ReadNode(const HttpRequest& request, const std::string& pathText,
                               Clock::time_point arrival) {
  HttpResponse refusal;
  const auto path = ReadablePath(request, pathText, refusal);
  if (!path) return refusal;

  // Without orderBy the whole node is returned, and a limitToLast is ignored.
  const auto orderBy = request.query.find("orderBy");
  if (orderBy == request.query.end()) {
    const TaggedValue node = m_store.Read(*path);
    HttpResponse response = Reply(200, {{"value", node.value}});
    response.headers.emplace_back("ETag", Quoted(node.tag));
    return response;
  }
  const std::string& child = orderBy->second;
  if (!engine::DatabasePath::IsValidKey(child)) return Fail(400, "invalid orderBy key");
  const auto limitParam = request.query.find("limitToLast");
  // A missing limitToLast becomes an empty text, which from_chars rejects, so an ordered read
  // needs an explicit limit.
  const std::string limitText = limitParam == request.query.end() ? "" : limitParam->second;
  int limit = 0;
  const auto [end, error] =
      std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
  // The whole text must be one number in range: "10x" stops before its end, "99999999999"
  // overflows an int, and "0" and "-3" are below 1. All give a 400.
  if (error != std::errc() || end != limitText.data() + limitText.size() || limit < 1 ||
      limit > kMaxLimitToLast)
    return Fail(400, "limitToLast must be from 1 to " + std::to_string(kMaxLimitToLast));
  const auto& segments = path->segments();
  const auto read = [&] {
    return ChildrenBody(m_store.ReadOrdered(*path, child, static_cast<size_t>(limit)));
  };
  HttpResponse response;
  // Only a board's list ordered by "highscore" goes through m_boardTops. Get receives the board
  // and limit but not the child, so lists in another order must stay out of it.
  if (segments.size() == 2 && segments[0] == "Highscores" && child == "highscore") {
    const std::string& board = segments[1];
    response.body = *m_boardTops.Get(board, static_cast<size_t>(limit), arrival,
                                     {[&] { return m_store.BoardVersion(board); }, read});
  } else {
    response.body = read();
  }
  return response;
}

HttpResponse HttpApi::WriteNode(const HttpRequest& request, const std::string& pathText) {
  const auto path = engine::DatabasePath::Parse(pathText);
  if (!path) return Fail(400, "invalid database path");
  bool forged = false;
  const auto user = UserOf(request, forged);
  if (forged) return Fail(401, "the token is not valid");
  // Writing takes a signed-in user, whereas reads leave anonymous callers to CheckAccess.
  if (!user) return Fail(401, "sign in first");
  std::string why;
  // Parsed before the access check, because the rules for writing look at the new value too.
  const auto value = engine::DatabasePath::ParseValue(request.body, &why);
  if (!value) return Fail(400, why);
  if (engine::Verdict verdict = engine::CheckAccess(engine::Access::Write, *path, user, &*value);
      !verdict.allowed())
    return Fail(verdict);
  if (!path->CanHold(*value, &why)) return Fail(400, why);

  // Stays empty without the header, which tells a write with no condition from one that expects a
  // certain tag.
  std::optional<std::string> ifMatch;
  if (const std::string* tag = request.Header("if-match")) ifMatch = Unquoted(*tag);
  const StoreWrite write = m_store.Write(*path, *value, ifMatch);
  // The refusal carries the current value and tag, so the client can redo its change and retry
  // without another read.
  if (!write.written())
    return Reply(
        write.status,
        {{"error", write.error}, {"value", write.current.value}, {"etag", write.current.tag}});
  HttpResponse response = Reply(200, {{"etag", write.current.tag}});
  response.headers.emplace_back("ETag", Quoted(write.current.tag));
  return response;
}

HttpResponse HttpApi::RestRead(const HttpRequest& request, const std::string& pathText) {
  HttpResponse refusal;
  const auto path = ReadablePath(request, pathText, refusal);
  if (!path) return refusal;
  // The bare value, without the "value" wrapper or the ETag that ReadNode adds.
  return Reply(200, m_store.Read(*path).value);
}

}  // namespace server
