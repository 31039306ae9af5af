#pragma once

#include "platform/input/Input.h"

namespace engine {

// A simple driver for screenshots and soak runs: it holds a touch on the side that steers the
// object tagged "Car" away from the nearest object tagged "Cop" in front of it, and otherwise
// sweeps in long, gentle curves. It reads only the scene, never the clock, so the same round
// plays the same way every time.
class BotInput : public InputSource {
 public:
  static constexpr float kDangerDistance = 22.0f;

  void Fill(InputState& state, float realDt) override;

  // -1 steer left, +1 right, 0 let go, for a car at `position` heading `forward` with a police
  // car at `threat` (none when `hasThreat` is false), at game time `time`.
  static int Decide(const Vec3& position, const Vec3& forward, bool hasThreat, const Vec3& threat,
                    double time);
};

}  // namespace engine
