/*
 * Keeps the field's text within its character limit and reports changes. Each setter passes its
 * text through Truncate before storing it.
 */
#include "platform/ui/InputField.h"
#include "platform/core/FieldTable.h"

namespace engine {

void InputField::DescribeFields(engine::FieldTable& fields) {
  fields.Add("interactable", &InputField::interactable);
  fields.Add("placeholder", &InputField::placeholder);
  fields.Add("text", &InputField::m_text);
  fields.Add("characterLimit", &InputField::m_characterLimit);
}

std::string InputField::Truncate(std::string text, int limit) {
  if (limit <= 0) return text;
  int characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the cut falls only
    // where a character starts: "éa" with limit 1 keeps both bytes of "é".
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (continuation) continue;
    if (characters == limit) {
      text.resize(i);
      break;
    }
    ++characters;
  }
  return text;
}

void InputField::SetText(std::string text) {
  text = Truncate(std::move(text), m_characterLimit);
  // Compared after the cut, so typing past a full field reports nothing.
  if (text == m_text) return;
  m_text = std::move(text);
  onValueChanged.Invoke(m_text);
}

void InputField::SetTextWithoutNotify(std::string text) {
  m_text = Truncate(std::move(text), m_characterLimit);
}

void InputField::SetCharacterLimit(int limit) {
  m_characterLimit = limit < 0 ? 0 : limit;
  // Recuts the present text to the new limit, without telling listeners.
  SetTextWithoutNotify(m_text);
}

}  // namespace engine
