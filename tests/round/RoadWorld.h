#pragma once

#include "base/EventManager.h"
#include "base/PhysicsLayers.h"
#include "content/ComponentRegistry.h"
#include "content/SoundClips.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

// What a test of the game's cars on the road needs before its cars: the game's components and
// sounds, an event manager, and a flat ground of the given size whose top is at height 0.
inline void CreateRoadWorld(const engine::Vec3& groundSize) {
  content::RegisterComponentTypes();
  content::SoundClips::Get();
  engine::GameObject::Create("EventManager")->AddComponent<EventManager>();
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  ground->SetTag("Ground");
  ground->SetLayer(kGroundLayer);
  ground->AddComponent<engine::BoxCollider>(groundSize, engine::Vec3(0, -0.5f, 0));
}
