#include "content/Scenes.h"

#include "flow/EventManager.h"
#include "platform/core/Engine.h"

namespace content {

void RegisterScenes() {
  // An empty stage with the event registry, for the headless runner until rounds exist.
  engine::Engine::RegisterScene("Scenes/Empty", [] {
    engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  });
}

}  // namespace content
