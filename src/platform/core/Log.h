#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The diagnostic log: plain lines at three levels. Lines go to standard error unless a capture
// is active, in which case the capture keeps them (tests read them).
class Log {
 public:
  static void Info(std::string_view line) { Write(LogLevel::Info, line); }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }
  static void Write(LogLevel level, std::string_view line);

  // Silences lines below this level on standard error (captures still see every line).
  static void SetMinimumLevel(LogLevel level);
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
