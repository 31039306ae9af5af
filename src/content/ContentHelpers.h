#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// Prefab copies and the code wirings of their widgets, shared by the scenes' content.
namespace content {

// A copy of the prefab `prefab` in the scene, named `name`; it wakes once it is complete.
engine::GameObject* InstantiatePrefab(const std::string& prefab, const std::string& name);

// What a code wiring needs at `path` below `root` ("" is the root). A prefab that lacks it is
// an AssetError naming both, as other faults of prefabs are.
engine::GameObject& WiredObject(engine::GameObject& root, const std::string& path);
[[noreturn]] void ThrowMissingComponent(const engine::GameObject& root, const std::string& path);

template <typename T>
T& Wired(engine::GameObject& root, const std::string& path) {
  T* found = WiredObject(root, path).GetComponent<T>();
  if (!found) ThrowMissingComponent(root, path);
  return *found;
}

inline engine::ActionList<>& ClickOf(engine::GameObject& root, const std::string& path) {
  return Wired<engine::Button>(root, path).onClick;
}

}  // namespace content
