#pragma once

#include <string>

namespace app {

// Whether this copy of the game can start: its assets are found and the save passphrase is
// known. Checked before anything reads or writes a save, so that a game started from the wrong
// place, or missing its build settings, stops with the reason and loses nothing.
bool CheckInstallation(std::string& error);

}  // namespace app
