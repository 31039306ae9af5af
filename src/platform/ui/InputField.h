#pragma once

#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/ui/ActionList.h"

namespace engine {

// A line of text the player types. `characterLimit` counts characters (UTF-8 code points), 0 for
// none; longer text is cut at the limit. Typing reports to `onValueChanged`; finishing the edit
// (Enter, or leaving the field) reports to `onEndEdit`. Return pressed while typing also reports
// to `onSubmit`, Escape to `onCancel`, so that a form can be confirmed or left from the keyboard.
class InputField : public ComponentOf<InputField> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  bool interactable = true;
  std::string placeholder;
  ActionList<const std::string&> onValueChanged;
  ActionList<const std::string&> onEndEdit;
  ActionList<> onSubmit;
  ActionList<> onCancel;

  const std::string& text() const { return m_text; }
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);
  int characterLimit() const { return m_characterLimit; }
  void SetCharacterLimit(int limit);
  void EndEdit() { onEndEdit.Invoke(m_text); }
  void Submit() { onSubmit.Invoke(); }
  void Cancel() { onCancel.Invoke(); }
  // Asks the view to put the typing cursor here when it next draws the field.
  void RequestFocus() { m_focusRequested = true; }
  bool TakeFocusRequest() { return std::exchange(m_focusRequested, false); }

  // `text` cut to at most `limit` UTF-8 code points (a limit of 0 or less keeps it whole).
  static std::string Truncate(std::string text, int limit);

 private:
  std::string m_text;
  int m_characterLimit = 0;
  bool m_focusRequested = false;
};

}  // namespace engine
