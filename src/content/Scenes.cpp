/*
 * Registers the component types and then the game's scenes; the empty one is built by a lambda
 * here, the others by their own files.
 */
#include "content/Scenes.h"

#include "base/EventManager.h"
#include "content/ComponentRegistry.h"
#include "content/CourseScene.h"
#include "content/TestMainScene.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes() {
  RegisterComponentTypes();
  // An empty stage with the event registry.
  engine::Engine::RegisterScene("Scenes/Empty", [] {
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  });
  RegisterTestMainScene();
  RegisterCourseScene();
}

}  // namespace content
