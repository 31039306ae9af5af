#include "scoring/HudUI.h"

#include "base/RoundEvents.h"
#include "data/PlayerDataManager.h"
#include "platform/core/FieldTable.h"

void HudUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("NoNicknameString", &HudUI::NoNicknameString);
  fields.Add("CurrencyText", &HudUI::CurrencyText);
  fields.Add("PremiumText", &HudUI::PremiumText);
  fields.Add("HighScoreText", &HudUI::HighScoreText);
  fields.Add("NicknameText", &HudUI::NicknameText);
  fields.Add("HandIndicator", &HudUI::HandIndicator);
}

namespace {
void Write(engine::Ref<engine::Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}
}  // namespace

void HudUI::OnEnable() {
  PlayerDataManager::onCurrencyChangedEvent.Add(this, &HudUI::PlayerDataManager_OnCurrencyChanged);
  PlayerDataManager::onPremiumCurrencyChangedEvent.Add(
      this, &HudUI::PlayerDataManager_OnPremiumCurrencyChanged);
  PlayerDataManager::onHighscoreChangedEvent.Add(this,
                                                 &HudUI::PlayerDataManager_OnHighscoreChanged);
  PlayerDataManager::onNickNameChanged.Add(this, &HudUI::PlayerDataManager_OnNickNameChanged);
  RoundEvents::onAfterGameOverDelay.Add(this, &HudUI::GameController_OnAfterGameOverDelay);
  ShowAll();
}

void HudUI::OnDisable() {
  PlayerDataManager::onCurrencyChangedEvent.Remove(this,
                                                   &HudUI::PlayerDataManager_OnCurrencyChanged);
  PlayerDataManager::onPremiumCurrencyChangedEvent.Remove(
      this, &HudUI::PlayerDataManager_OnPremiumCurrencyChanged);
  PlayerDataManager::onHighscoreChangedEvent.Remove(this,
                                                    &HudUI::PlayerDataManager_OnHighscoreChanged);
  PlayerDataManager::onNickNameChanged.Remove(this, &HudUI::PlayerDataManager_OnNickNameChanged);
  RoundEvents::onAfterGameOverDelay.Remove(this, &HudUI::GameController_OnAfterGameOverDelay);
}

void HudUI::Start() { ShowAll(); }

void HudUI::ShowAll() {
  const PlayerDataManager* players = PlayerDataManager::Instance();
  if (!players) return;
  Write(CurrencyText, players->Currency());
  Write(PremiumText, players->PremiumCurrency());
  Write(HighScoreText, players->Highscore());
  ShowNickname(players->Nickname());
}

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
