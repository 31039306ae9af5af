#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The diagnostic log: plain lines at three levels. Lines go to standard error (and to the log
// file when one is open) unless a capture is active, in which case the capture keeps them
// (tests read them).
class Log {
 public:
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);
  // Whether a line at `level` goes anywhere (standard error, the log file or a capture): a line
  // that costs something to build is built only then.
  static bool Shows(LogLevel level);

  // Silences lines below this level on standard error (captures still see every line).
  static void SetMinimumLevel(LogLevel level);
  // A line written again within this many seconds of its last showing is held back, so that
  // a fault met every frame shows once a second (0, the default: every line shows).
  static void SetRepeatInterval(double seconds);
  // Also writes every line from `level` up to `file`, replacing what an earlier run left there;
  // an empty path closes it. False (with the reason) when the file cannot be opened.
  static bool OpenFile(const std::filesystem::path& file, LogLevel level, std::string& error);
};

// Decides whether a line shows again: not when the same text showed less than `interval`
// seconds before.
class RepeatFilter {
 public:
  explicit RepeatFilter(double interval = 0.0) : m_interval(interval) {}
  bool Admit(std::string_view line, double now);

 private:
  double m_interval;
  std::unordered_map<std::string, double> m_lastShown;
};

struct LogLine {
  LogLevel level;
  std::string text;
};

// Collects every line written while it lives; captures nest, the innermost one receives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return m_lines; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { m_lines.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> m_lines;
  LogCapture* m_outer = nullptr;
};

}  // namespace engine
