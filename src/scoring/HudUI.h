#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

// The currency and profile bar: coins, gems, best score and nickname.
class HudUI : public engine::ComponentOf<HudUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;
  void Start() override;

  void PlayerDataManager_OnCurrencyChanged(int value);
  void PlayerDataManager_OnPremiumCurrencyChanged(int value);
  void PlayerDataManager_OnHighscoreChanged(int value);
  void PlayerDataManager_OnNickNameChanged(std::string nickname);
  void GameController_OnAfterGameOverDelay();
  // The nickname control: opens the nickname editor while no nickname is set.
  void ShowEditNicknamePopup();

  std::string NoNicknameString = "Set your nickname";
  engine::Ref<engine::Text> CurrencyText;
  engine::Ref<engine::Text> PremiumText;
  engine::Ref<engine::Text> HighScoreText;
  engine::Ref<engine::Text> NicknameText;
  engine::Ref<engine::GameObject> HandIndicator;
  engine::Ref<engine::GameObject> m_Parent;

 private:
  void ShowAll();
  void ShowNickname(const std::string& nickname);
};
