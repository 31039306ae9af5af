/*
 * Sends log lines to stderr and an optional file, each with its own minimum level, or to a
 * LogCapture while one exists. Write takes the lock, offers the line to the capture first, then
 * checks the levels and finally asks the repeat filter. Both outputs share that filter, so a line
 * is held back from both or from neither.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {

namespace {
// Past this many remembered lines, those that may show again are forgotten.
constexpr size_t kRememberedLines = 1024;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Online requests log from their worker threads too.
std::mutex g_mutex;
LogCapture* g_capture = nullptr;
LogLevel g_minimumLevel = LogLevel::Info;
RepeatFilter g_repeats;
std::unique_ptr<std::FILE, FileCloser> g_file;
LogLevel g_fileLevel = LogLevel::Info;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}

// The held-back repeats are about the reader's time, not the game's.
double SecondsNow() {
  using namespace std::chrono;
  // A steady clock does not jump when the system time is changed, so the intervals stay true.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// With an interval of 5, a line shown at 0 is held back at 3 and shown again at 5. A held-back
// repeat leaves the stored time alone, so a line written constantly still appears once per
// interval. Zero or less turns the filter off.
bool RepeatFilter::Admit(std::string_view line, double now) {
  if (m_interval <= 0.0) return true;
  // Entries still inside their interval stay, so the map can grow past the limit.
  if (m_lastShown.size() > kRememberedLines)
    std::erase_if(m_lastShown, [&](const auto& entry) { return now - entry.second >= m_interval; });
  const auto [it, added] = m_lastShown.try_emplace(std::string(line), now);
  if (added) return true;
  if (now - it->second < m_interval) return false;
  it->second = now;
  return true;
}

void Log::Write(LogLevel level, std::string_view line) {
  const std::lock_guard lock(g_mutex);
  if (g_capture) {
    g_capture->m_lines.push_back({level, std::string(line)});
    return;
  }
  const bool toStderr = level >= g_minimumLevel;
  const bool toFile = g_file && level >= g_fileLevel;
  // Levels are tested first, so a line that no output wants is not remembered as shown.
  if ((!toStderr && !toFile) || !g_repeats.Admit(line, SecondsNow())) return;
  const int length = static_cast<int>(line.size());
  if (toStderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), length, line.data());
  if (toFile) {
    std::fprintf(g_file.get(), "%s%.*s\n", Prefix(level), length, line.data());
    std::fflush(g_file.get());  // a crash keeps the lines that led to it
  }
}

// True means the level passes; the repeat filter may still hold the line back.
bool Log::Shows(LogLevel level) {
  const std::lock_guard lock(g_mutex);
  return g_capture || level >= g_minimumLevel || (g_file && level >= g_fileLevel);
}

void Log::SetMinimumLevel(LogLevel level) {
  const std::lock_guard lock(g_mutex);
  g_minimumLevel = level;
}

void Log::SetRepeatInterval(double seconds) {
  const std::lock_guard lock(g_mutex);
  // The new filter starts empty, so lines shown before count as new.
  g_repeats = RepeatFilter(seconds);
}

bool Log::OpenFile(const std::filesystem::path& file, LogLevel level, std::string& error) {
  const std::lock_guard lock(g_mutex);
  // The old file closes first, so a failed open leaves no log file at all.
  g_file.reset();
  g_fileLevel = level;
  // An empty path turns file logging off.
  if (file.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  g_file.reset(std::fopen(file.c_str(), "w"));
  if (!g_file) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

// Captures nest: the newest gets the lines and puts the outer one back when it ends, so they must
// end in reverse order.
LogCapture::LogCapture() : m_outer(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = m_outer; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& line : m_lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

// Counts matching lines, not matches: a line holding the text twice adds one.
size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& line : m_lines)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
