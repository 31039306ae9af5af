#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

// What makes an AI car a police car: near misses, crashes, loot and falling out of the arena.
class CopCarScript : public engine::ComponentOf<CopCarScript> {
 public:
  static inline engine::Event<> onPlayerNearMiss;
  static inline engine::Event<engine::GameObject*> onCopDestroyed;
};
