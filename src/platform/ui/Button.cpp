/*
 * Gates a button's press: Click runs the onClick actions only after IsPressable passes, and
 * returns true even when the list holds no actions.
 */
#include "platform/ui/Button.h"

#include "platform/core/FieldTable.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

void Button::DescribeFields(engine::FieldTable& fields) {
  fields.Add("interactable", &Button::interactable);
}

bool Button::IsPressable() const {
  return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

bool Button::Click() {
  if (!IsPressable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
