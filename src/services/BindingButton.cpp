#include "services/BindingButton.h"

#include <cctype>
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

std::string BindingButton::Caption() const {
  const bool keyboard = device == InputBindings::Device::Keyboard;
  if (Listening()) return keyboard ? "Press a key\u2026" : "Press a pad button\u2026";
  std::string text;
  if (keyboard) {
    for (const std::string& key : InputBindings::Keys(action))
      text += (text.empty() ? "" : " / ") + key;
  } else {
    for (const char c : InputBindings::PadButton(action))
      text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text.empty() ? "none" : text;
}

void BindingButton::Update() {
  if (m_shownRevision == InputBindings::revision()) return;
  m_shownRevision = InputBindings::revision();
  if (engine::Text* text = label.Get()) text->text = Caption();
}
