#pragma once

#include <filesystem>

namespace app {

// A fresh settings and data folder for a run that must leave the player's own alone (a bot at
// the wheel, a headless run, screenshots): made readable by its owner only under the system's
// temporary folder, and removed with everything in it when the profile goes. While it lives,
// the settings store and the saves use it.
class TemporaryProfile {
 public:
  TemporaryProfile();  // throws std::filesystem::filesystem_error when it cannot be made
  ~TemporaryProfile();
  TemporaryProfile(const TemporaryProfile&) = delete;
  TemporaryProfile& operator=(const TemporaryProfile&) = delete;

  const std::filesystem::path& folder() const { return m_folder; }

 private:
  std::filesystem::path m_folder;
};

}  // namespace app
