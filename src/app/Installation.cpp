/*
 * Checks for the asset folder and then the save passphrase, and stops at the first one missing
 * with the reason in error, which stays untouched on success.
 */
#include "app/Installation.h"

#include "data/MyCrypto.h"
#include "platform/core/Assets.h"

namespace app {

bool CheckInstallation(std::string& error) {
  if (engine::Assets::Root().empty()) {
    error = "cannot find the game's assets: " + engine::Assets::NotFoundReason();
    return false;
  }
  // Comes second because its message builds a path from the asset root.
  if (MyCrypto::hash().empty()) {
    error = "no save passphrase (the build setting \"savePassphrase\" in " +
            (engine::Assets::Root() / "BuildSettings.json").string() +
            ", or SIRENS_SAVE_PASSPHRASE): the saves cannot be read, and were left as they are";
    return false;
  }
  return true;
}

}  // namespace app
