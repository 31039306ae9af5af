/*
 * Makes a private folder and points the settings and save paths into it; the destructor deletes
 * the tree.
 */
#include "app/TemporaryProfile.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/device/Device.h"
#include "platform/device/Settings.h"

namespace app {

TemporaryProfile::TemporaryProfile() {
  // mkdtemp replaces the six X's in place, so afterwards this string holds the real path.
  std::string name = (std::filesystem::temp_directory_path() / "sirens-XXXXXX").string();
  if (!::mkdtemp(name.data()))  // a new folder of mode 0700, whatever the name's neighbours
    throw std::filesystem::filesystem_error("cannot make a temporary profile", name,
                                            std::error_code(errno, std::generic_category()));
  m_folder = name;
  engine::Device::SetConfigFolder(m_folder / "config");
  engine::Device::SetPersistentDataPath(m_folder / "data");
  engine::Settings::Reload();
}

TemporaryProfile::~TemporaryProfile() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which in a destructor would
  // end the process.
  std::filesystem::remove_all(m_folder, ec);
}

}  // namespace app
