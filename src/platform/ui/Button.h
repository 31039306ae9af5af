#pragma once

#include "platform/core/Component.h"
#include "platform/ui/ActionList.h"

namespace engine {

// A clickable widget. The desktop view calls Click() when the player presses it.
class Button : public ComponentOf<Button> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  bool interactable = true;
  ActionList<> onClick;
  // The pointer came over the button, left it, and was released after pressing it.
  ActionList<> onPointerEnter;
  ActionList<> onPointerExit;
  ActionList<> onPointerUp;

  // Runs the click actions when the button can be pressed: interactable, enabled, its object
  // active and no CanvasGroup above blocking it. Returns whether it ran them.
  bool Click();
  bool IsPressable() const;
};

}  // namespace engine
