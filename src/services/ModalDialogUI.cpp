#include "services/ModalDialogUI.h"

ModalDialogUI* ModalDialogUI::Instance() {
  ModalDialogUI* dialog = ScenePanel::Instance();
  if (dialog && dialog->modalDialogObject) dialog->modalDialogObject->SetAsLastSibling();
  return dialog;
}

void ModalDialogUI::RemapReferences(const engine::RefRemap& remap) {
  remap(dialogText);
  remap(confirmBtn);
  remap(cancelBtn);
  remap(confirmBtnText);
  remap(cancelBtnText);
  remap(modalDialogObject);
}

void ModalDialogUI::SetDialogSingle(const DialogObject& d) {
  if (dialogText) dialogText->text = d.dialogText;
  if (confirmBtn) {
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
