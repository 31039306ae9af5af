#pragma once

#include "platform/core/Event.h"

namespace engine {

// Requests from the game to the program around it: the menu's QUIT and the round's pause
// button. The windowed backend answers them between frames; without a window they are kept
// and ignored. And the other way round, the program's word that it is ending and the player's
// choices on the pause screen, which the backend draws itself.
class Application {
 public:
  // Raised once when the program is about to end (the window closed, QUIT, Ctrl-C, the end of
  // an unattended run), while the scene and its objects still exist.
  static inline Event<> quitting;
  static void AnnounceQuit() { quitting.Raise(); }
  // Raised when the player leaves the pause screen for the main menu, between frames once the
  // game runs again; the game's flow ends the round it was in, if any.
  static inline Event<> menuRequested;
  static void RequestMenu() { menuRequested.Raise(); }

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
