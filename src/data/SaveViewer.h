#pragma once

#include <filesystem>
#include <string>

#include "data/GameData.h"

// Support views of the saved data, for the headless runner and operators.
class SaveViewer {
 public:
  // `profile coins=<n> gems=<n> highscore=<n> nickname="<text>"`, the nickname escaped so the
  // line stays one line whatever the player typed.
  static std::string ProfileLine(const PlayerData& player);
  // The decrypted JSON of a save file; false with a readable `error` for a missing, empty or
  // undecodable file. Reads only: nothing is moved or logged.
  static bool DecryptedText(const std::filesystem::path& file, std::string& json,
                            std::string& error);
};
