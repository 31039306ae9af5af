#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// Loads the car prefabs (assets/Prefabs/Cars/) of the current engine: every car definition's
// drivable car, the police cars and the traffic cars, with what they name registered first
// (component types, sound clips). Later calls find them loaded. Throws engine::AssetError
// naming the file, object path and field of a faulty prefab.
void BuildCarTemplates();

// The police car templates, weakest first, and the traffic car templates: those the game
// scene's round manager names (loaded on demand).
std::vector<engine::GameObject*> PoliceCarTemplates();
std::vector<engine::GameObject*> TrafficCarTemplates();

}  // namespace content
