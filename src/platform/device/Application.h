#pragma once

namespace engine {

// Requests from the game to the program around it: the menu's QUIT and the round's pause
// button. The windowed backend answers them between frames; without a window they are kept
// and ignored.
class Application {
 public:
  static void Quit() { s_quit = true; }
  static void Pause() { s_pause = true; }
  // Whether a request came since the last call (the backend's, once per frame).
  static bool TakeQuitRequest() { return Take(s_quit); }
  static bool TakePauseRequest() { return Take(s_pause); }

 private:
  static bool Take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
  }
  static inline bool s_quit = false;
  static inline bool s_pause = false;
};

}  // namespace engine
