#include "platform/core/Log.h"

#include <cstdio>

namespace engine {

namespace {
LogCapture* g_capture = nullptr;
LogLevel g_minimumLevel = LogLevel::Info;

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
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  if (g_capture) {
    g_capture->m_lines.push_back({level, std::string(line)});
    return;
  }
  if (level < g_minimumLevel) return;
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void Log::SetMinimumLevel(LogLevel level) { g_minimumLevel = level; }

LogCapture::LogCapture() : m_outer(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = m_outer; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& line : m_lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(std::string_view text) const {
  size_t n = 0;
  for (const auto& line : m_lines)
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
