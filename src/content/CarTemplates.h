#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace content {

// Builds the car templates of the current engine from the tunables under assets/CarTemplates/
// (once per engine; later calls do nothing):
// - one drivable car per car definition, named after its `CarTemplate`, and its garage model,
//   named after its `Model`;
// - the police cars ("PoliceCars/..."), from the weakest to the toughest;
// - the traffic cars ("TrafficCars/...").
// Throws engine::AssetError when a tunables file is missing or malformed.
void BuildCarTemplates();

// The police car templates, weakest first (built on demand).
std::vector<engine::GameObject*> PoliceCarTemplates();
// The traffic car templates (built on demand).
std::vector<engine::GameObject*> TrafficCarTemplates();

}  // namespace content
