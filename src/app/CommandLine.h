#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The flags of the sirens executable.
struct CommandLine {
  bool help = false;
  bool headless = false;
  bool printSave = false;  // print the decrypted game data and exit
  int frames = 0;          // headless: run this many frames of an empty scene, then exit
  int rounds = 0;          // headless: play this many rounds through the game flow
  uint64_t seed = 1;
  std::string bot = "simple";  // idle, random or simple
  int cops = -1;               // hold the police count at this many; below 0 the round decides
  std::optional<std::string> configDir;
  std::optional<std::string> dataDir;
  std::optional<std::string> server;  // root address of the game's server (http or https)
};

// Parses argv; on a bad flag returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
const char* UsageText();

}  // namespace app
