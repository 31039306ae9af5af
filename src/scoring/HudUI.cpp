/*
 * Keeps the currency, best score and nickname labels in step with PlayerDataManager. A full read
 * fills them on enable and again at Start; after that, change events carry the new values straight
 * to the single label concerned. The nickname takes its own path, because whether one is set also
 * decides the placeholder text and the hand indicator.
 */
#include "scoring/HudUI.h"

#include "base/RoundEvents.h"
#include "data/EditNicknameUI.h"
#include "data/PlayerDataManager.h"
#include "platform/core/FieldTable.h"

void HudUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("NoNicknameString", &HudUI::NoNicknameString);
  fields.Add("CurrencyText", &HudUI::CurrencyText);
  fields.Add("PremiumText", &HudUI::PremiumText);
  fields.Add("HighScoreText", &HudUI::HighScoreText);
  fields.Add("NicknameText", &HudUI::NicknameText);
  fields.Add("HandIndicator", &HudUI::HandIndicator);
  fields.Add("m_Parent", &HudUI::m_Parent);
}

namespace {
// An unassigned label is skipped, so a scene may leave out any of the numbers.
void Write(engine::Ref<engine::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}
}  // namespace

void HudUI::OnEnable() {
  Listen(PlayerDataManager::onCurrencyChangedEvent, &HudUI::PlayerDataManager_OnCurrencyChanged);
  Listen(PlayerDataManager::onPremiumCurrencyChangedEvent,
         &HudUI::PlayerDataManager_OnPremiumCurrencyChanged);
  Listen(PlayerDataManager::onHighscoreChangedEvent, &HudUI::PlayerDataManager_OnHighscoreChanged);
  Listen(PlayerDataManager::onNickNameChanged, &HudUI::PlayerDataManager_OnNickNameChanged);
  Listen(RoundEvents::onAfterGameOverDelay, &HudUI::GameController_OnAfterGameOverDelay);
  ShowAll();
}

// Repeats the read made on enable, which leaves the labels untouched if there was no
// PlayerDataManager instance at that moment.
void HudUI::Start() { ShowAll(); }

void HudUI::ShowAll() {
  const PlayerDataManager* players = PlayerDataManager::Instance();
  if (!players) return;
  Write(CurrencyText, players->Currency());
  Write(PremiumText, players->PremiumCurrency());
  Write(HighScoreText, players->Highscore());
  ShowNickname(players->Nickname());
}

// Whether a nickname counts as set is asked of PlayerDataManager, not judged from the string
// passed in. The hand indicator is only ever switched off here; without a nickname it keeps the
// state it had.
void HudUI::ShowNickname(const std::string& nickname) {
  const bool set = PlayerDataManager::IsNicknameSet();
  if (set && HandIndicator) HandIndicator->SetActive(false);
  if (NicknameText) NicknameText->text = set ? nickname : NoNicknameString;
}

void HudUI::PlayerDataManager_OnCurrencyChanged(int value) { Write(CurrencyText, value); }
void HudUI::PlayerDataManager_OnPremiumCurrencyChanged(int value) { Write(PremiumText, value); }
void HudUI::PlayerDataManager_OnHighscoreChanged(int value) { Write(HighScoreText, value); }
void HudUI::PlayerDataManager_OnNickNameChanged(std::string nickname) { ShowNickname(nickname); }

void HudUI::GameController_OnAfterGameOverDelay() {
  if (m_Parent) m_Parent->SetActive(true);
}

// Does nothing once a nickname is set, so this control cannot be used to change an existing one.
void HudUI::ShowEditNicknamePopup() {
  if (PlayerDataManager::IsNicknameSet()) return;
  if (EditNicknameUI* editor = EditNicknameUI::Instance()) editor->ShowEditNicknameUI();
}
