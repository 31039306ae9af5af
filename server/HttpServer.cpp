/*
 * An HTTP/1.1 server on Boost.Asio and Beast. Bind opens the port, then Listen accepts connections
 * and blocks until Stop. Each connection has its own strand and goes round one loop: wait for a
 * first byte, read header and body, run the handler on a separate thread pool, return to the
 * strand to write, then wait again or linger and close. Pending callbacks hold a shared_ptr to
 * their connection, which keeps it alive between steps. ParseHttpRequest applies the same parsing
 * and limits to bytes in memory, without a socket.
 */
#include "server/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <cctype>
#include <thread>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {
// How long a refused request's connection keeps reading (and dropping) what the client still
// sends, so that the client reads the answer before the connection closes.
constexpr auto kLingerTime = std::chrono::seconds(2);
// 4 MiB in total per connection, applied together with the linger time, whichever is reached
// first.
constexpr size_t kLingerBytes = 4 << 20;
constexpr size_t kFirstReadBytes = 16 << 10;
constexpr auto kAcceptPause = std::chrono::milliseconds(50);

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Gives 0 to 15, or -1 for a character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits before decoding, so "%26" and "%3D" inside a key or value do not act as separators.
// "a=1&&b" gives a as "1" and b as an empty text; one bad escape rejects the whole query.
std::optional<std::map<std::string, std::string>> QueryOf(std::string_view text) {
  std::map<std::string, std::string> query;
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    auto key = PercentDecoded(pair.substr(0, equals), true);
    auto value = PercentDecoded(
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
    if (!key || !value) return std::nullopt;
    // emplace does not overwrite, so the first of repeated keys wins: "a=1&a=2" keeps "1".
    query.emplace(std::move(*key), std::move(*value));
  }
  return query;
}
using Parser = http::request_parser<http::string_body>;

// The status that refuses a request whose header has been read, or 0 to go on.
int HeaderRefusal(const Parser& parser, const HttpLimits& limits) {
  const auto& header = parser.get();
  // Exactly maxHeaderFields is still accepted.
  if (static_cast<size_t>(std::distance(header.begin(), header.end())) > limits.maxHeaderFields)
    return 431;
  // Nothing here decodes bodies, so a coded one would reach the handler as it came. "identity"
  // means no coding and passes in any letter case.
  if (const auto coding = header[http::field::content_encoding];
      !coding.empty() && !beast::iequals(coding, "identity"))
    return 415;
  return 0;
}

// The status that answers a broken read, or 0 when the client went away or took too long and
// is just dropped.
int ReadRefusal(beast::error_code error) {
  if (error == http::error::header_limit) return 431;
  if (error == http::error::body_limit) return 413;
  if (error == beast::error::timeout || error == http::error::end_of_stream ||
      error == asio::error::eof || error == asio::error::connection_reset ||
      error == asio::error::operation_aborted || error == http::error::partial_message)
    return 0;
  // What is left is treated as malformed input from a client that may still be there to read the
  // answer.
  return 400;
}

void Configure(Parser& parser, const HttpLimits& limits) {
  // Must be set before the parser reads. The body limit replaces Beast's own default, which is 1
  // MB for requests.
  parser.header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
  parser.body_limit(limits.maxBodyBytes);
}

// The handler's view of a parsed message; false when its target is not a decodable path.
bool Translate(http::request<http::string_body>& message, const std::string& peer,
               HttpRequest& request) {
  request.method = std::string(message.method_string());
  const std::string_view target(message.target().data(), message.target().size());
  // Only targets that begin with a slash are served; "*" and full URLs end in a 400.
  if (target.empty() || target.front() != '/') return false;
  // The query is cut off before decoding, so "%3F" stays part of the path. A plus sign also stays
  // as it is in the path, but means a space in the query.
  const size_t question = target.find('?');
  auto path = PercentDecoded(target.substr(0, question), false);
  if (!path) return false;
  request.path = std::move(*path);
  if (question != std::string_view::npos) {
    auto query = QueryOf(target.substr(question + 1));
    if (!query) return false;
    request.query = std::move(*query);
  }
  // Names are stored in lower case because HttpRequest::Header looks them up exactly.
  for (const auto& field : message)
    request.headers.emplace(
        Lower(std::string_view(field.name_string().data(), field.name_string().size())),
        std::string(field.value()));
  // Only the body is moved out, so OnRequest can still ask the message about keep-alive
  // afterwards.
  request.body = std::move(message.body());
  request.peer = peer;
  return true;
}
}  // namespace

std::optional<HttpRequest> ParseHttpRequest(std::string_view bytes, const HttpLimits& limits,
                                            int& refusal) {
  // Nothing returned with a refusal of 0 means the message is incomplete or of a kind to drop
  // silently; any other value is the status to answer with. Bytes after the first complete message
  // are ignored.
  refusal = 0;
  Parser parser;
  Configure(parser, limits);
  // Lets one put go on from the header into the body instead of stopping between them.
  parser.eager(true);
  beast::error_code error;
  while (!bytes.empty() && !parser.is_done()) {
    // Remembered so that the header is checked once, on the pass that completes it.
    const bool hadHeader = parser.is_header_done();
    const size_t used = parser.put(asio::buffer(bytes.data(), bytes.size()), error);
    if (error == http::error::need_more) break;
    if (error) {
      refusal = ReadRefusal(error);
      return std::nullopt;
    }
    if (!hadHeader && parser.is_header_done() && (refusal = HeaderRefusal(parser, limits)) != 0)
      return std::nullopt;
    bytes.remove_prefix(used);
    // With no progress, another pass would see the same bytes and loop forever.
    if (used == 0) break;
  }
  if (!parser.is_done()) return std::nullopt;
  auto message = parser.release();
  HttpRequest request;
  // There is no connection here, so the peer is given as the loopback address.
  if (!Translate(message, "127.0.0.1", request)) {
    refusal = 400;
    return std::nullopt;
  }
  return request;
}

// Decodes in one pass: "a%2Fb" gives "a/b", and "%2541" gives "%41", not "A". The result may hold
// any byte, including zero.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both digits must exist: "%4" fails since 0 + 2 reaches its size of 2, while "%41" passes
      // and gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The pointer leads into headers, so it holds only while the request lives unchanged. Null means
// the header is absent.
const std::string* HttpRequest::Header(const std::string& lowerCaseName) const {
  const auto it = headers.find(lowerCaseName);
  return it == headers.end() ? nullptr : &it->second;
}

// The state shared by the connections and the accept loop. io must be declared before acceptor,
// which is built on it.
class HttpServer::Impl {
 public:
  // A thread count of zero or less becomes one; a negative one would otherwise turn into a huge
  // size_t.
  Impl(Handler handler, Reject reject, HttpLimits limits)
      : handler(std::move(handler)),
        reject(std::move(reject)),
        limits(limits),
        handlers(static_cast<size_t>(std::max(1, limits.handlerThreads))) {}

  Handler handler;
  Reject reject;
  HttpLimits limits;
  asio::io_context io;
  tcp::acceptor acceptor{io};
  asio::thread_pool handlers;
};

// One client connection: reads a request at a time within the deadline, has it handled on the
// handler threads and writes the answer, then waits for the next request.
class HttpServer::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpServer& server, tcp::socket socket)
      : m_server(server), m_impl(*server.m_impl), m_stream(std::move(socket)) {
    ++m_server.m_activeConnections;
    beast::error_code ignored;
    // Read once and kept, since the address can no longer be asked for after a disconnect. If the
    // client has already gone, the peer is an empty text.
    const auto endpoint = m_stream.socket().remote_endpoint(ignored);
    m_peer = ignored ? std::string() : endpoint.address().to_string();
  }
  // The count falls when the last callback holding the connection is gone, not when the socket
  // closes, so lingering connections still count towards maxConnections.
  ~Connection() { --m_server.m_activeConnections; }

  void Start() { ReadHeader(); }

 private:
  const HttpLimits& limits() const { return m_impl.limits; }

  // Waits (up to the idle time) for the first byte of the next request; from then on, the whole
  // request must arrive within the deadline.
  void ReadHeader() {
    if (m_buffer.size() > 0) return StartRequest();  // pipelined: it has begun already
    m_stream.expires_after(limits().idleTimeout);
    // A plain read rather than a parser read, so that the first byte ends the idle wait and starts
    // the request deadline.
    m_stream.async_read_some(m_buffer.prepare(kFirstReadBytes),
                             [self = shared_from_this()](beast::error_code error, size_t bytes) {
                               if (error) return self->Fail(error);
                               self->m_buffer.commit(bytes);
                               self->StartRequest();
                             });
  }

  void StartRequest() {
    // A Beast parser serves a single message, so each request gets a new one. Bytes already read
    // ahead stay in m_buffer for it.
    m_parser.emplace();
    Configure(*m_parser, limits());
    // Set once for header and body together. OnHeader does not renew it, so a client that sends
    // slowly cannot stretch it.
    m_stream.expires_after(limits().requestDeadline);
    http::async_read_header(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code e, size_t) { self->OnHeader(e); });
  }

  void OnHeader(beast::error_code error) {
    if (error) return Fail(error);
    const auto& header = m_parser->get();
    // Checked before any more of the body is read. HeaderRefusal makes the same two checks for
    // ParseHttpRequest, so a change to one belongs in both.
    if (static_cast<size_t>(std::distance(header.begin(), header.end())) > limits().maxHeaderFields)
      return Refuse(431);
    if (const auto coding = header[http::field::content_encoding];
        !coding.empty() && !beast::iequals(coding, "identity"))
      return Refuse(415);
    // A request without a body is complete once its header is, and there is nothing left to read.
    if (m_parser->is_done()) return OnRequest({});
    http::async_read(
        m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code e, size_t) { self->OnRequest(e); });
  }

  void OnRequest(beast::error_code error) {
    if (error) return Fail(error);
    m_stream.expires_never();  // the handler's time is not the client's
    auto message = m_parser->release();
    HttpRequest request;
    if (!Translate(message, m_peer, request)) return Refuse(400);
    const bool keepAlive = message.keep_alive();
    // Handlers may block on storage, so they run on their own pool and leave the network threads
    // free. No read is pending meanwhile, so pipelined requests are answered one by one, in order.
    asio::post(m_impl.handlers,
               [self = shared_from_this(), request = std::move(request), keepAlive]() mutable {
                 HttpResponse response = self->m_impl.handler(request);
                 // The stream is not thread-safe; going back to its strand keeps every use of it
                 // there.
                 asio::dispatch(self->m_stream.get_executor(),
                                [self, response = std::move(response), keepAlive]() mutable {
                                  self->Write(std::move(response), keepAlive);
                                });
               });
  }

  // A broken read: limits are answered, a client that went away or took too long is dropped.
  void Fail(beast::error_code error) {
    if (const int refusal = ReadRefusal(error)) return Refuse(refusal);
    Close();
  }

  // The connection is never kept after a refusal, since part of the request may still be unread
  // and could be taken for the next one.
  void Refuse(int status) { Write(m_impl.reject(status, m_peer), false); }

  void Write(HttpResponse answer, bool keepAlive) {
    // async_write only refers to the response, so its callback holds a share that keeps it alive
    // until the last byte is out.
    auto response = std::make_shared<http::response<http::string_body>>();
    response->result(static_cast<unsigned>(answer.status));
    response->version(11);
    response->set(http::field::content_type, answer.contentType);
    // set replaces a field of the same name, so a handler's header can override the content type,
    // and of two equal names the last one stays.
    for (auto& [name, value] : answer.headers) response->set(name, value);
    response->body() = std::move(answer.body);
    response->keep_alive(keepAlive);
    // Derives Content-Length from the body, so it has to come after the body is set.
    response->prepare_payload();
    // Sending gets its own deadline; OnRequest had switched the timer off for the handler.
    m_stream.expires_after(limits().requestDeadline);
    http::async_write(
        m_stream, *response,
        [self = shared_from_this(), response, keepAlive](beast::error_code error, size_t) {
          if (error) return self->Close();
          if (keepAlive) return self->ReadHeader();
          self->Linger();
        });
  }

  // Half-closes, then drops what the client still sends for a little while, so that a client
  // still sending a refused body reads the answer instead of a reset connection.
  void Linger() {
    beast::error_code ignored;
    m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Covers the whole linger: DropIncoming does not renew it, however much arrives.
    m_stream.expires_after(kLingerTime);
    m_buffer.clear();
    DropIncoming();
  }

  void DropIncoming() {
    // The bytes are never committed, so each read reuses the same space and the buffer does not
    // grow.
    m_stream.async_read_some(m_buffer.prepare(64 << 10),
                             [self = shared_from_this()](beast::error_code error, size_t bytes) {
                               self->m_dropped += bytes;
                               // 64 full reads of 64 KiB make exactly 4 MiB and go on; the next
                               // byte closes the connection.
                               if (error || self->m_dropped > kLingerBytes) return self->Close();
                               self->DropIncoming();
                             });
  }

  void Close() {
    // Errors are ignored because the connection is being given up anyway. An operation still
    // pending ends with operation_aborted, which ReadRefusal maps to no answer.
    beast::error_code ignored;
    m_stream.socket().close(ignored);
  }

  HttpServer& m_server;
  Impl& m_impl;
  beast::tcp_stream m_stream;
  beast::flat_buffer m_buffer;  // bounded by the parser's limits
  std::optional<Parser> m_parser;
  std::string m_peer;
  size_t m_dropped = 0;
};

HttpServer::HttpServer(Handler handler, Reject reject, HttpLimits limits)
    : m_impl(std::make_unique<Impl>(std::move(handler), std::move(reject), limits)) {}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Bind(const std::string& address, int port) {
  beast::error_code error;
  // Takes numeric addresses only; a host name is not resolved and gives -1.
  const auto ip = asio::ip::make_address(address, error);
  if (error) return -1;
  auto& acceptor = m_impl->acceptor;
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  acceptor.open(endpoint.protocol(), error);
  // Has to be set before bind to take effect. It lets a restarted server take its port again while
  // old connections are still timing out.
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(m_impl->limits.listenBacklog, error);
  if (error) {
    // Leaves the acceptor closed, so Listen returns false after a failed Bind.
    acceptor.close(error);
    return -1;
  }
  // Asks the socket for its port, which is how a caller that passed 0 learns the one it was given.
  return acceptor.local_endpoint().port();
}

bool HttpServer::Listen() {
  Impl& impl = *m_impl;
  if (!impl.acceptor.is_open()) return false;
  // The timer and the accept function are locals that callbacks use by reference. That holds
  // because Listen returns only after every thread running those callbacks has ended.
  asio::steady_timer pause(impl.io);
  std::function<void()> accept = [&] {
    // A strand per socket runs that connection's callbacks one at a time, even with several
    // network threads.
    impl.acceptor.async_accept(asio::make_strand(impl.io),
                               [&](beast::error_code error, tcp::socket socket) {
                                 if (error == asio::error::operation_aborted) return;
                                 if (error) {
                                   // Out of descriptors or memory: try again shortly instead of
                                   // spinning.
                                   pause.expires_after(kAcceptPause);
                                   return pause.async_wait([&](beast::error_code) { accept(); });
                                 }
                                 // With a limit of 100, the 101st connection is closed unanswered.
                                 // Accepting goes on either way.
                                 if (m_activeConnections >= impl.limits.maxConnections)
                                   socket.close(error);  // full: the client may retry later
                                 else
                                   std::make_shared<Connection>(*this, std::move(socket))->Start();
                                 accept();
                               });
  };
  accept();
  m_running = true;
  // A connection whose handler throws is dropped; the others are served on.
  auto run = [&impl] {
    while (true) {
      try {
        // Returns normally once Stop is called. After an exception, run can simply be entered
        // again.
        impl.io.run();
        return;
      } catch (const std::exception&) {
      }
    }
  };
  std::vector<std::thread> threads;
  // Counts from 1 because the calling thread serves too: 4 means three new threads plus this one,
  // and 1 or less means this one alone.
  for (int i = 1; i < impl.limits.ioThreads; ++i) threads.emplace_back(run);
  run();
  for (auto& thread : threads) thread.join();
  m_running = false;
  return true;
}

// Also called by the destructor, so a second call has to be harmless: io is already stopped and
// the pool already joined.
void HttpServer::Stop() {
  // No request is read or answered after this; handlers already running finish (and log).
  m_impl->io.stop();
  // Waits for requests queued in the pool as well as running ones; their answers are no longer
  // sent, since io has stopped. A handler must not call Stop, as it would wait for itself.
  m_impl->handlers.join();
}

}  // namespace server
