/*
 * Resolves the per-user folders from the environment and registers resets for state left by a run.
 * The config and data paths are worked out on first use and kept in function-local statics, which
 * the setters overwrite and the getters create on disk. The state folder is worked out anew on
 * each call.
 */
#include "platform/device/Device.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/device/Application.h"
#include "platform/device/WallClock.h"

namespace engine {

namespace {
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  // An empty variable counts as unset. XDG_CONFIG_HOME=/cfg gives /cfg/sirens; without it HOME=/h
  // gives /h/.config/sirens, and with neither the path is relative to the working directory.
  if (value && *value) return std::filesystem::path(value) / "sirens";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome / "sirens";
}

const std::filesystem::path& Ensure(std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A failure is only logged and the path is still returned, so callers must expect that opening a
  // file there can fail.
  if (ec) Log::Error("Cannot create folder " + folder.string() + ": " + ec.message());
  return folder;
}

std::filesystem::path& ConfigPath() {
  static std::filesystem::path path = XdgFolder("XDG_CONFIG_HOME", ".config");
  return path;
}
std::filesystem::path& DataPath() {
  static std::filesystem::path path = XdgFolder("XDG_DATA_HOME", ".local/share");
  return path;
}

// The folders are configuration and stay; a pinned wall clock is state of the run.
const ProcessState::Reset kResetClock([] { WallClock::Unpin(); });
// Requests to the program around the game (quit, pause) left unanswered by the last run.
const ProcessState::Reset kResetRequests([] {
  // Taking a request clears its flag; the answer itself is not needed.
  Application::TakeQuitRequest();
  Application::TakePauseRequest();
});
}  // namespace

const std::filesystem::path& Device::ConfigFolder() { return Ensure(ConfigPath()); }
const std::filesystem::path& Device::PersistentDataPath() { return Ensure(DataPath()); }
std::filesystem::path Device::StateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }
// ConfigFolder returns a reference to this same object, so a caller that kept one sees the new
// path.
void Device::SetConfigFolder(std::filesystem::path folder) { ConfigPath() = std::move(folder); }
void Device::SetPersistentDataPath(std::filesystem::path folder) { DataPath() = std::move(folder); }

}  // namespace engine
