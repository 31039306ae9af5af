#pragma once

#include <cstddef>

namespace engine {

// The state a process keeps outside any engine: the clocks, the last frame's input, the settings
// and build settings read, the loaded assets, the registered scenes, the global random source
// and the game's statics. Each piece registers its reset where it lives, with a file-scope
// ProcessState::Reset, so that everything linked into the program is covered. When an engine
// goes it calls ResetAll, and the next engine in the same process starts as the first one did.
// What a caller sets before making an engine is configuration and stays: the config and data
// folders, the server address, the save passphrase, the social SDK in use, the log's capture.
class ProcessState {
 public:
  class Reset {
   public:
    explicit Reset(void (*reset)());
  };

  // Runs every registered reset.
  static void ResetAll();
  static size_t ResetCount();
};

}  // namespace engine
