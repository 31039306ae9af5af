#pragma once

namespace debug {

// "Scenes/Demo": a small town with the player's car and `cops` police cars chasing it, a HUD
// and a play button, built from boxes and cylinders. It exercises every look component and the
// widget view without the game's rounds (renderer checks and measurements).
void RegisterDemoScene(int cops);

}  // namespace debug
