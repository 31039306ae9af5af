#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace app {

// Loads the player's data as the game does at start (sign-in, local and remote copies), running
// frames paced in real time so the hosted database can answer. Returns the line
// `profile coins=<n> gems=<n> highscore=<n> nickname="<text>"`.
std::string LoadProfileLine(engine::Engine& engine);

// `sirens --print-save`: writes the decrypted game data of the data folder to standard output.
// Returns the exit status; a missing or undecodable file is reported on standard error.
int PrintSave();

}  // namespace app
