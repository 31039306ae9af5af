#pragma once

#include <cstdint>

namespace engine {

// Frame and physics time, written by the engine at the start of each frame. Gameplay reads game
// (scaled) time; inside FixedUpdate and contact callbacks deltaTime is the fixed step.
struct Time {
  static inline float deltaTime = 0.0f;
  static inline float unscaledDeltaTime = 0.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline float timeScale = 1.0f;
  static inline double time = 0.0;           // game time since start
  static inline double unscaledTime = 0.0;   // real time since start (as fed to the engine)
  static inline double fixedTime = 0.0;      // game time of the last physics step
  static inline double sceneLoadTime = 0.0;  // game time at which the current scene loaded
  static inline uint64_t frameCount = 0;
  static inline bool inFixedStep = false;

  static double timeSinceLevelLoad() { return time - sceneLoadTime; }
  static double realtimeSinceStartup() { return unscaledTime; }

  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 1.0f / 3.0f;
    timeScale = 1.0f;
    time = unscaledTime = fixedTime = sceneLoadTime = 0.0;
    frameCount = 0;
    inFixedStep = false;
  }
};

}  // namespace engine
