#pragma once

#include "platform/core/Component.h"
#include "platform/device/InputBindings.h"
#include "platform/ui/Text.h"

// A control of the controls panel: shows what is bound to its action on its device and, when
// pressed, waits for the next key or pad button to bind instead.
class BindingButton : public engine::ComponentOf<BindingButton> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  engine::InputAction action = engine::InputAction::Fire;
  engine::InputBindings::Device device = engine::InputBindings::Device::Keyboard;
  engine::Ref<engine::Text> label;

  void OnEnable() override { m_shownRevision = -1; }
  void OnDisable() override;
  void Update() override;
  // Bound to the button: the next key or button goes to this action.
  void Listen();
  // What the label says now.
  std::string Caption() const;
  // The short name a pad prints on a button of the window system's name ("leftshoulder": "LB").
  static std::string PadButtonCaption(const std::string& button);

 private:
  bool Listening() const;
  int m_shownRevision = -1;
};
