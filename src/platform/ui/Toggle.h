#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "platform/ui/ActionList.h"

namespace engine {

// An on/off switch. A change reports the new state to `onValueChanged`.
class Toggle : public ComponentOf<Toggle> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("interactable", &Toggle::interactable);
    fields.Add("isOn", &Toggle::m_isOn);
  }
  bool interactable = true;
  ActionList<bool> onValueChanged;

  bool isOn() const { return m_isOn; }
  void SetIsOn(bool on) {
    if (on == m_isOn) return;
    m_isOn = on;
    onValueChanged.Invoke(m_isOn);
  }
  void SetIsOnWithoutNotify(bool on) { m_isOn = on; }
  // What a press does: flips the state, when the toggle can be pressed.
  void Press() {
    if (interactable && isActiveAndEnabled()) SetIsOn(!m_isOn);
  }

 private:
  bool m_isOn = true;
};

}  // namespace engine
