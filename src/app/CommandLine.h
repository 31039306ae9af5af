#pragma once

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
  std::optional<std::string> configDir;
  std::optional<std::string> dataDir;
};

// Parses argv; on a bad flag returns nothing and sets `error`.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
const char* UsageText();

}  // namespace app
