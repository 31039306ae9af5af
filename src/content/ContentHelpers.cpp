/*
 * Copies prefabs into the scene and finds the objects that code wires up, turning a missing object
 * or component into an AssetError that names the root and the path.
 */
#include "content/ContentHelpers.h"

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"

namespace content {

engine::GameObject* InstantiatePrefab(const std::string& prefab, const std::string& name) {
  engine::GameObject* original = engine::Prefabs::Load(prefab);
  const bool active = original->activeSelf();
  // The prefab is switched off while it is copied so that the copy starts inactive and has its
  // name before it wakes. Both then get the prefab's earlier state, so an inactive prefab gives an
  // inactive copy.
  original->SetActive(false);
  engine::GameObject* copy = engine::Instantiate(*original);
  original->SetActive(active);
  copy->SetName(name);
  copy->SetActive(active);
  return copy;
}

engine::GameObject& WiredObject(engine::GameObject& root, const std::string& path) {
  engine::GameObject* found = path.empty() ? &root : root.FindChild(path);
  if (!found)
    throw engine::AssetError("\"" + root.name() + "\" has no object \"" + path +
                             "\" for its code wiring");
  return *found;
}

void ThrowMissingComponent(const engine::GameObject& root, const std::string& path) {
  throw engine::AssetError("\"" + root.name() + "\": object \"" + path +
                           "\" lacks the component its code wiring needs");
}

}  // namespace content
