/*
 * Keeps a list of object references behind a static `main` pointer. The first instance to wake
 * claims `main` and a later one destroys its own object; Start then collects the tagged objects,
 * and AddListener takes more at run time.
 */
#include "flow/EventSystemListeners.h"

#include <algorithm>

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

void EventSystemListeners::DescribeFields(engine::FieldTable& fields) {
  fields.Add("listeners", &EventSystemListeners::listeners);
}

void EventSystemListeners::Awake() {
  if (main && main != this) {
    engine::Log::Warning("EventSystemListeners re-creation attempted, destroying the new one");
    engine::Destroy(&gameObject());
    return;
  }
  main = this;
}

void EventSystemListeners::Start() {
  for (engine::GameObject* go : engine::Engine::Current().FindGameObjectsWithTag("Listener"))
    listeners.emplace_back(go);
}

void EventSystemListeners::OnDestroy() {
  // Only the holder clears the pointer, so destroying a rejected duplicate leaves the first
  // instance registered.
  if (main == this) main = nullptr;
}

void EventSystemListeners::AddListener(engine::GameObject* go) {
  if (!go) return;
  const engine::Ref<engine::GameObject> ref(go);
  // Adding an object twice keeps one entry.
  if (std::find(listeners.begin(), listeners.end(), ref) == listeners.end())
    listeners.push_back(ref);
  engine::Log::Info("Listener added: " + go->name());
}
