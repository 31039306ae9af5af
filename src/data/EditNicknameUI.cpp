/*
 * Shows the nickname panel filled with the stored name; on confirm it checks the typed text and
 * either raises it to the listeners and closes, or leaves the panel open behind a message.
 */
#include "data/EditNicknameUI.h"

#include "base/MessageDialog.h"
#include "data/PlayerDataManager.h"
#include "platform/core/FieldTable.h"

void EditNicknameUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("parent", &EditNicknameUI::parent);
  fields.Add("inputText", &EditNicknameUI::inputText);
  fields.Add("m_NicknameMaxLength", &EditNicknameUI::m_NicknameMaxLength);
}

void EditNicknameUI::ShowEditNicknameUI() {
  if (parent) parent->SetActive(true);
  if (!inputText) return;
  const PlayerDataManager* players = PlayerDataManager::Instance();
  inputText->SetText(players ? players->Nickname() : "");
  inputText->RequestFocus();
}

void EditNicknameUI::Hide() {
  if (inputText) inputText->SetText("");
  if (parent) parent->SetActive(false);
}

bool EditNicknameUI::validNickname(const std::string& nickname) const {
  // The server refuses names it cannot show (broken UTF-8, control characters): such a name
  // would be stored here and then never reach a leaderboard.
  return !nickname.empty() &&
         engine::Utf16Length(nickname) <= static_cast<size_t>(m_NicknameMaxLength) &&
         engine::IsNickname(nickname);
}

void EditNicknameUI::UpdateNickname() {
  // Without an input field the name is empty, which validNickname rejects, so the message appears
  // and nothing is raised.
  const std::string nickname = inputText ? inputText->text() : "";
  if (validNickname(nickname)) {
    // `nickname` is a copy of the field's text, so Hide may clear the field afterwards.
    OnUpdateNickname.Raise(nickname);
    Hide();
    return;
  }
  MessageDialog::Show("Invalid nickname");
}
