#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where this installation keeps its files, and what build it is.
class Device {
 public:
  // $XDG_CONFIG_HOME/sirens (default ~/.config/sirens): the settings store.
  static const std::filesystem::path& ConfigFolder();
  // $XDG_DATA_HOME/sirens (default ~/.local/share/sirens): save files and the embedded database.
  static const std::filesystem::path& PersistentDataPath();
  // $XDG_STATE_HOME/sirens (default ~/.local/state/sirens): the log file. Not created here.
  static std::filesystem::path StateFolder();
  // Overrides (the --config-dir and --data-dir flags, tests). Folders are created when missing.
  static void SetConfigFolder(std::filesystem::path folder);
  static void SetPersistentDataPath(std::filesystem::path folder);

  // The version this program was built as (from the project's version).
  static std::string ApplicationVersion();
};

}  // namespace engine
