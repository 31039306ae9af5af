#pragma once

namespace engine {

// The settings-store keys of the player's desktop options, with their defaults, shared by the
// settings panel that writes them and the code that acts on them.
struct PlayerOptions {
  static constexpr const char* kPauseOnFocusLoss = "PauseOnFocusLoss";  // int, 1
  static constexpr int kPauseOnFocusLossDefault = 1;
  static constexpr const char* kFullscreen = "Fullscreen";    // int, 0
  static constexpr const char* kScreenShake = "ScreenShake";  // int, 1
  static constexpr int kScreenShakeDefault = 1;
  static constexpr const char* kColourSafe = "ColourSafe";  // int, 0: shapes as well as colours
  static constexpr const char* kStickDeadzone = "StickDeadzone";  // float, fraction of the throw
  static constexpr float kStickDeadzoneDefault = 0.35f;
  static constexpr float kStickDeadzoneMax = 0.9f;
  static constexpr const char* kTextScale = "TextScale";  // float, 1 = as designed
  static constexpr float kTextScaleMin = 0.8f;
  static constexpr float kTextScaleMax = 1.5f;
};

}  // namespace engine
