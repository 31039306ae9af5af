#pragma once

namespace app {

// What a run stopped by Ctrl-C exits with (128 + SIGINT, as shells report it).
constexpr int kInterruptedExitCode = 130;

// Ctrl-C (SIGINT) and SIGTERM during a headless run: the first asks the run to stop after the
// current frame, so that it reports what it did, stores the game and cleans up as at its end;
// a second one ends the process at once.
class Interrupt {
 public:
  static void Install();
  static bool Requested();
  // As the signal does it (tests), and back to no request.
  static void Request();
  static void Clear();
};

}  // namespace app
