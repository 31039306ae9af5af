/*
 * Hands the message to whichever dialog listens, or runs the follow-up itself so that the caller's
 * flow goes on.
 */
#include "base/MessageDialog.h"

#include "platform/core/Log.h"

void MessageDialog::Show(const std::string& text, const engine::Delegate<>& then) {
  if (onRequested.BindingCount() == 0) {
    engine::Log::Error(
        "An active ModalDialogUI component is needed in the scene, but there is none.");
    if (then) then();
    return;
  }
  onRequested.Raise(text, then);
}
