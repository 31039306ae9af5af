#pragma once

namespace content {

// Registers every scene builder of the game with the engine.
void RegisterScenes();

}  // namespace content
