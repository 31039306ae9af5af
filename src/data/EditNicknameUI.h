#pragma once

#include <string>
#include <string_view>

#include "base/Accessors.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/online/store/AccessRules.h"
#include "platform/ui/InputField.h"

// The panel in which the player types the nickname that the leaderboards show. An accepted
// nickname is announced on `OnUpdateNickname`; the player data manager stores it.
class EditNicknameUI : public base::ScenePanel<EditNicknameUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr std::string_view kTypeName = "EditNicknameUI";

  static inline engine::Event<const std::string&> OnUpdateNickname;

  // Shows the panel with the player's current nickname ("" without one).
  void ShowEditNicknameUI();
  // Empties the field and hides the panel.
  void Hide();
  // The confirm button: announces the typed nickname and closes, or says it is invalid.
  void UpdateNickname();
  // What the leaderboards take: 1 to `m_NicknameMaxLength` UTF-16 units, within the server's
  // rules for names.
  bool validNickname(const std::string& nickname) const;

  engine::Ref<engine::GameObject> parent;
  engine::Ref<engine::InputField> inputText;
  int m_NicknameMaxLength = static_cast<int>(engine::kMaxNameLength);
};
