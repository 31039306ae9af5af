#include "platform/ui/CanvasGroup.h"

namespace engine {

bool GroupsInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
      return false;
  return true;
}

}  // namespace engine
