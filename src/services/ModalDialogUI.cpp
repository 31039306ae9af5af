#include "services/ModalDialogUI.h"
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
  if (dialog && dialog->modalDialogObject) dialog->modalDialogObject->SetAsLastSibling();
  return dialog;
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
