#pragma once

#include <string>

#include "platform/core/Event.h"

// A one-button message whose button closes it, for folders that sit below the modal dialog
// (ModalDialogUI, services): the dialog listens while it is enabled.
struct MessageDialog {
  static inline engine::Event<const std::string&> onRequested;

  // Shows the message, or logs that the scene has no dialog to show it.
  static void Show(const std::string& text);
};
