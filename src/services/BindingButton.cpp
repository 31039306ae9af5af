#include "services/BindingButton.h"

#include <cctype>
#include <map>

#include "platform/core/FieldTable.h"

void BindingButton::DescribeFields(engine::FieldTable& fields) {
  fields.Add("action", &BindingButton::action);
  fields.Add("device", &BindingButton::device);
  fields.Add("label", &BindingButton::label);
}

using engine::InputBindings;

bool BindingButton::Listening() const {
  const auto& capture = InputBindings::capture();
  return capture && capture->action == action && capture->device == device;
}

void BindingButton::Listen() { InputBindings::BeginCapture(action, device); }

// A panel closed while it waited leaves no capture behind to swallow a later key.
void BindingButton::OnDisable() {
  if (Listening()) InputBindings::CancelCapture();
}

// The window system's names of pad buttons are long ("leftshoulder"); the panel shows the
// short names printed on pads. A name without a short form is shown in capitals.
std::string BindingButton::PadButtonCaption(const std::string& button) {
  static const std::map<std::string, std::string> kShortNames = {
      {"leftshoulder", "LB"},   {"rightshoulder", "RB"},    {"leftstick", "LS"},
      {"rightstick", "RS"},     {"dpup", "D-PAD UP"},       {"dpdown", "D-PAD DOWN"},
      {"dpleft", "D-PAD LEFT"}, {"dpright", "D-PAD RIGHT"}, {"misc1", "MISC"},
      {"paddle1", "P1"},        {"paddle2", "P2"},          {"paddle3", "P3"},
      {"paddle4", "P4"},
  };
  if (const auto it = kShortNames.find(button); it != kShortNames.end()) return it->second;
  std::string caption;
  for (const char c : button)
    caption += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return caption;
}

std::string BindingButton::Caption() const {
  const bool keyboard = device == InputBindings::Device::Keyboard;
  if (Listening()) return keyboard ? "Press a key\u2026" : "Press a pad button\u2026";
  std::string text;
  if (keyboard) {
    for (const std::string& key : InputBindings::Keys(action))
      text += (text.empty() ? "" : " / ") + key;
  } else {
    text = PadButtonCaption(InputBindings::PadButton(action));
  }
  return text.empty() ? "none" : text;
}

void BindingButton::Update() {
  if (m_shownRevision == InputBindings::revision()) return;
  m_shownRevision = InputBindings::revision();
  if (engine::Text* text = label.Get()) text->text = Caption();
}
