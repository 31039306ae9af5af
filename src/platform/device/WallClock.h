#pragma once

#include <chrono>
#include <optional>

namespace engine {

// The calendar time of the device, for save stamps and day keys only (gameplay runs on game
// time). Tests pin it to a fixed moment.
class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now() { return Pinned() ? *Pinned() : std::chrono::system_clock::now(); }
  // Pins the clock to a moment until Unpin.
  static void Pin(TimePoint moment) { Pinned() = moment; }
  static void Unpin() { Pinned().reset(); }

 private:
  static std::optional<TimePoint>& Pinned() {
    static std::optional<TimePoint> pinned;
    return pinned;
  }
};

}  // namespace engine
