#pragma once

#include <functional>

namespace engine {

// The device's single short vibration. Headless it does nothing; the desktop backend turns it
// into gamepad rumble.
class Vibration {
 public:
  static void Vibrate();
  // Replaces what a vibration does (an empty function: nothing).
  static void SetHandler(std::function<void()> handler);
};

}  // namespace engine
