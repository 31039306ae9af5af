#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"

// Shows and hides a popup's object; a tap on its background may close it.
class BasePopupUI : public engine::ComponentOf<BasePopupUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("parent", &BasePopupUI::parent);
    fields.Add("CloseOnBg", &BasePopupUI::CloseOnBg);
  }
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void HideOnBg() {
    if (CloseOnBg) Hide();
  }

  engine::Ref<engine::GameObject> parent;
  bool CloseOnBg = false;

 private:
  void SetVisible(bool visible) {
    if (parent) parent->SetActive(visible);
  }
};
