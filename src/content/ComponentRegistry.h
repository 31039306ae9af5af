#pragma once

namespace content {

// Registers every component class of the runtime and the game by its class name, so that
// prefabs and scenes can name them.
void RegisterComponentTypes();

}  // namespace content
