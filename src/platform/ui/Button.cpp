#include "platform/ui/Button.h"

#include "platform/ui/CanvasGroup.h"

namespace engine {

bool Button::IsPressable() const {
  return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject());
}

bool Button::Click() {
  if (!IsPressable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
