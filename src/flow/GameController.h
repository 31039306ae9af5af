#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Accessors.h"
#include "base/RoundEvents.h"
#include "base/RoundStatus.h"
#include "platform/core/Event.h"

// Knows whether a round is being played and turns menu choices and the end of a round into the
// round life-cycle events. Checks once per launch whether this app version has been blocked.
// Answers the other subsystems' questions about the round (RoundStatus).
class GameController : public base::FirstWins<GameController>, public RoundStatus {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  static constexpr const char* kBlockedVersionsPath = "/BlacklistedVersions.json";
  static constexpr float kVersionCheckTimeOut = 3.0f;

  // The versions listed in the hosted "BlacklistedVersions" node: a JSON array (or object) of
  // strings, or null when nothing is stored. Returns nothing and sets `error` on any other body.
  static std::optional<std::vector<std::string>> ParseBlockedVersions(std::string_view body,
                                                                      std::string& error);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  bool IsGameOver() const { return m_GameOver; }
  bool IsPlaying() const { return m_IsPlaying; }
  bool CanContinue() const { return m_ContinueCount < m_ContinueCountAllowed; }

  void StartGame();
  void RoundOver();
  // The drift course's round timer has run out.
  void OnTimerRunOut() { GameOver(true); }
  void GameOver(bool withPanelDelay);
  void Restart2();
  void GoMainMenu();
  void GoToGarageShop();
  void ContinueRound();
  // The pause screen's MENU: the round on screen, live or ended, is left for the main menu; in
  // the menus it does nothing.
  void LeaveForMainMenu();
  // The program is ending: the garage, the abilities and the balances are stored.
  void OnApplicationQuit();
  // The continue popup's answer; not routed from any popup yet.
  void ContinuePopupUI_OnContinueRound(bool cont);

  // The answer of the version check: opens the update popup when this version is listed.
  void OnBlockedVersionsReceived(std::string_view body);
  void OnVersionCheckFailed(std::string_view error);

  // Scene settings.
  engine::Ref<engine::GameObject> m_UpdatePopup;
  engine::Ref<engine::GameObject> MainMenuUI;
  engine::Ref<engine::GameObject> GamePlayUI;
  std::vector<engine::Ref<engine::GameObject>> ObjectsToActivateOnStartGame;
  std::vector<engine::Ref<engine::GameObject>> ObjectsToHideInGameButShowInMenu;
  float gameOverShowPanelDelay = 1.5f;

 private:
  void ShowMenus(bool showMainMenu, bool showGameplayMenu);
  void HideGameOverPanel();
  void CheckVersion();
  engine::Routine GameOverSequence(int score, float wait);
  engine::Routine VersionCheckTimeOut();

  bool RoundIsPlaying() const override { return m_IsPlaying; }
  int RoundScore() const override;

  bool m_GameOver = false;
  bool m_IsPlaying = false;
  int m_ContinueCountAllowed = 1;
  int m_ContinueCount = 0;
  // How often the player has left a round for the menus: a game-over panel still waiting when
  // the round is left belongs to a screen that is gone and is not shown.
  int m_RoundsLeft = 0;
  bool m_VersionCheckPending = false;
};
