#include "base/MessageDialog.h"

#include "platform/core/Log.h"

void MessageDialog::Show(const std::string& text) {
  if (onRequested.BindingCount() == 0) {
    engine::Log::Error(
        "An active ModalDialogUI component is needed in the scene, but there is none.");
    return;
  }
  onRequested.Raise(text);
}
