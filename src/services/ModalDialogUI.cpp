/*
 * Puts a one-button message on screen when one is requested through an event. ShowMessage fetches
 * the dialog, wraps the caller's follow-up in a confirm action and passes text and action to
 * SetDialogSingle. That fills the widgets, replaces the button's handler and activates the window
 * object last. Hiding switches off only the window object, not the component's own, which has to
 * keep listening for the next request.
 */
#include "services/ModalDialogUI.h"

#include "base/MessageDialog.h"
#include "platform/core/FieldTable.h"

void ModalDialogUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("dialogText", &ModalDialogUI::dialogText);
  fields.Add("confirmBtn", &ModalDialogUI::confirmBtn);
  fields.Add("cancelBtn", &ModalDialogUI::cancelBtn);
  fields.Add("confirmBtnText", &ModalDialogUI::confirmBtnText);
  fields.Add("cancelBtnText", &ModalDialogUI::cancelBtnText);
  fields.Add("modalDialogObject", &ModalDialogUI::modalDialogObject);
}

ModalDialogUI* ModalDialogUI::Instance() {
  ModalDialogUI* dialog = ScenePanel::Instance();
  if (!dialog) return nullptr;
  // The component's object holds the dialog and stays active; both go last, so that the dialog
  // is drawn (and takes the pointer and keys) over whatever opened it.
  dialog->gameObject().SetAsLastSibling();
  if (dialog->modalDialogObject) dialog->modalDialogObject->SetAsLastSibling();
  return dialog;
}

void ModalDialogUI::SetDialogSingle(const DialogObject& d) {
  if (dialogText) dialogText->text = d.dialogText;
  if (confirmBtn) {
    // Without this, the follow-up of an earlier message would run again when this one is
    // confirmed.
    confirmBtn->onClick.Clear();
    if (d.confirmEvent) confirmBtn->onClick.Add(d.confirmEvent);
  }
  if (cancelBtn) {
    cancelBtn->onClick.Clear();
    cancelBtn->gameObject().SetActive(false);
  }
  if (modalDialogObject) modalDialogObject->SetActive(true);
}

void ModalDialogUI::HideDialogWindow() {
  if (modalDialogObject) modalDialogObject->SetActive(false);
}

void ModalDialogUI::OnEnable() { Listen(MessageDialog::onRequested, &ModalDialogUI::ShowMessage); }

void ModalDialogUI::ShowMessage(const std::string& text, const engine::Delegate<>& then) {
  ModalDialogUI* dialog = Instance();  // brings the remembered dialog to the front
  if (!dialog) {
    // With no dialog to confirm, the follow-up runs at once, so a caller that waits for it still
    // goes on.
    if (then) then();
    return;
  }
  DialogObject message;
  message.dialogText = text;
  // The dialog is looked up again at the press, since it may be gone by then; the follow-up runs
  // either way. Hiding comes first, so that a follow-up which opens another message does not have
  // it closed again.
  message.confirmEvent = [dialog = engine::Ref<ModalDialogUI>(dialog), then] {
    if (ModalDialogUI* shown = dialog.Get()) shown->HideDialogWindow();
    if (then) then();
  };
  dialog->SetDialogSingle(message);
}
