/*
 * Scene look-up and lifetime calls for the accessor templates, kept here so that their header
 * needs no Engine.h.
 */
#include "base/Accessors.h"

#include "platform/core/Engine.h"

namespace base::detail {

// The test is a plain function pointer, so one loop serves every T; FindRemembered's lambda
// converts because it captures nothing.
engine::Component* FindInScene(bool (*is)(const engine::Component&)) {
  if (!engine::Engine::HasCurrent()) return nullptr;
  for (engine::GameObject* object : engine::Engine::Current().objects())
    for (const auto& component : object->components())
      if (is(*component)) return component.get();
  return nullptr;
}

bool HaveScene() { return engine::Engine::HasCurrent(); }

void KeepAcrossScenes(engine::GameObject& object) { engine::DontDestroyOnLoad(&object); }

void Remove(engine::GameObject& object) { engine::Destroy(&object); }

void Remove(engine::Component& component) { engine::Destroy(&component); }

}  // namespace base::detail
