#pragma once

#include "platform/core/Component.h"

namespace engine {

// Fades a widget and everything below it; a group that is not interactable blocks their input.
class CanvasGroup : public ComponentOf<CanvasGroup> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// False when any CanvasGroup on the object or its parents is not interactable.
bool GroupsInteractable(const GameObject& object);

}  // namespace engine
