/*
 * Decides whether input may reach an object by walking from it up to the root. One enabled,
 * non-interactable group anywhere on that path blocks it, so an inner group cannot lift an outer
 * block.
 */
#include "platform/ui/CanvasGroup.h"
#include "platform/core/FieldTable.h"

namespace engine {

void CanvasGroup::DescribeFields(engine::FieldTable& fields) {
  fields.Add("alpha", &CanvasGroup::alpha);
  fields.Add("interactable", &CanvasGroup::interactable);
  fields.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

bool GroupsInteractable(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
      return false;
  return true;
}

}  // namespace engine
