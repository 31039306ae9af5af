/*
 * Checks a web address or a shipped document's path, then hands it to another program. Open and
 * OpenGameFile log and return false on a refusal; otherwise they pass one string to the handler
 * set through SetHandler or, when that is empty, to a spawned xdg-open. A true result means the
 * string was passed on, not that a viewer appeared.
 */
#include "platform/device/Links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

extern char** environ;

namespace engine {

namespace {
std::function<void(const std::string&)>& Handler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void OpenWithSystemHandler(const std::string& url) {
  // The argument vector takes writable char pointers, so both strings are copied into locals that
  // outlive the spawn call.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("No handler could be started for " + url);
    return;
  }
  // The handler detaches itself; reap it without holding up the frame for long.
  int status = 0;
  waitpid(child, &status, WNOHANG);
}
}  // namespace

bool Links::IsOpenable(std::string_view url) {
  const bool web = url.starts_with("https://") || url.starts_with("http://");
  if (!web || url.size() > 2048) return false;
  for (const char c : url) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
    // be refused below.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool Links::Open(const std::string& url) {
  if (!IsOpenable(url)) {
    Log::Warning("Refusing to open a link that is not a web address: " + url);
    return false;
  }
  if (Handler())
    Handler()(url);
  else
    OpenWithSystemHandler(url);
  return true;
}

namespace {
bool IsPlainRelativePath(std::string_view path) {
  if (path.empty() || path.size() > 256 || path.front() == '/' || path.back() == '/') return false;
  size_t segmentStart = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    // The end counts as a closing slash so that the last segment is checked too: "docs/terms.txt"
    // yields "docs" at i = 4 and "terms.txt" at i = 14, while "a//b" fails on the empty segment at
    // i = 2.
    if (i == path.size() || path[i] == '/') {
      const std::string_view segment = path.substr(segmentStart, i - segmentStart);
      if (segment.empty() || segment == "." || segment == "..") return false;
      segmentStart = i + 1;
      continue;
    }
    const char c = path[i];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}
}  // namespace

bool Links::OpenGameFile(const std::string& relativePath) {
  std::error_code ec;
  const std::filesystem::path file =
      std::filesystem::absolute(Assets::Root() / relativePath, ec).lexically_normal();
  // The file is looked up only once the name has passed. The leading slash must be refused because
  // joining an absolute path would replace the assets root.
  if (!IsPlainRelativePath(relativePath) || ec || !std::filesystem::is_regular_file(file, ec)) {
    Log::Warning("Refusing to open a document that the game does not ship: " + relativePath);
    return false;
  }
  if (Handler())
    Handler()(file.string());
  else
    OpenWithSystemHandler(file.string());
  return true;
}

std::string Links::Encode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Works byte by byte: "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes two escapes.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~')
      out += c;
    else
      out += fmt::format("%{:02X}", u);
  }
  return out;
}

void Links::SetHandler(std::function<void(const std::string&)> handler) {
  Handler() = std::move(handler);
}

}  // namespace engine
