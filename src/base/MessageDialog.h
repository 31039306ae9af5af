#pragma once

#include <string>

#include "platform/core/Binding.h"
#include "platform/core/Event.h"

// A one-button message whose button closes it, for folders that sit below the modal dialog
// (ModalDialogUI, services): the dialog listens while it is enabled.
struct MessageDialog {
  static inline engine::Event<const std::string&, const engine::Delegate<>&> onRequested;

  // Shows the message, or logs that the scene has no dialog to show it. `then` runs once the
  // player closes the message (at once when there is no dialog), so that what follows the
  // message is not hidden under it.
  static void Show(const std::string& text, const engine::Delegate<>& then = {});
};
