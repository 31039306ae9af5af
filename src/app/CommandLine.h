#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The flags of the sirens executable.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool verbose = false;  // log every line (default: warnings and errors, repeats held back)
  bool headless = false;
  bool printSave = false;  // print the decrypted game data and exit
  int frames = 0;          // run this many frames, then exit (headless: of an empty scene)
  int rounds = 0;          // headless: play this many rounds through the game flow
  uint64_t seed = 1;
  std::string bot = "simple";  // idle, random or simple
  bool botGiven = false;       // the window: the bot drives instead of the player
  int cops = -1;               // hold the police count at this many; below 0 the round decides
  bool course = false;         // play the drift course instead of the chase
  bool modeGiven = false;      // the window: --mode overrides the menu's stored choice
  // The window.
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool printStats = false;
  float renderScale = 1.0f;
  // Write the frames at these game times as PNGs and exit (playing with the bot when asked).
  struct Screenshot {
    std::string path;
    double at = 0.0;
  };
  std::vector<Screenshot> screenshots;
  bool intro = true;  // the window: play the intro video first
  // The renderer's test scene with this many police cars instead of the game.
  std::optional<int> demoCops;
  std::optional<std::string> configDir;
  std::optional<std::string> dataDir;
  std::optional<std::string> server;  // root address of the game's server (http or https)
};

// Parses argv; on a bad flag returns nothing and sets `error` to one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
std::string UsageText();

}  // namespace app
