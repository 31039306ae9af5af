#pragma once

#include "base/Accessors.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/DialogObject.h"

// A short message with one button, drawn over everything else.
class ModalDialogUI : public base::ScenePanel<ModalDialogUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "ModalDialogUI";
  // Also moves the dialog over its siblings.
  static ModalDialogUI* Instance();

  void OnEnable() override;

  void SetDialogSingle(const DialogObject& d);
  void HideDialogWindow();
  // A message whose only button hides the dialog and then runs `then`, asked for through
  // MessageDialog.
  void ShowMessage(const std::string& text, const engine::Delegate<>& then = {});

  engine::Ref<engine::Text> dialogText;
  engine::Ref<engine::Button> confirmBtn;
  engine::Ref<engine::Button> cancelBtn;
  engine::Ref<engine::Text> confirmBtnText;
  engine::Ref<engine::Text> cancelBtnText;
  engine::Ref<engine::GameObject> modalDialogObject;
};
