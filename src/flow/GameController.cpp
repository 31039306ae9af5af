/*
 * Drives a round from menu to play to game over and back, holding the state in m_IsPlaying and
 * m_GameOver and telling the rest of the game through RoundEvents. A death leads to GameOver,
 * which records the score, saves, and starts a delayed sequence that ends in the panel; the
 * panel's answers lead to Restart2 or GoMainMenu. Separately, Start asks the hosted database for
 * blocked versions and shows the update popup on a match.
 */
#include "flow/GameController.h"

#include <nlohmann/json.hpp>

#include "car/Health.h"
#include "course/RoundTimer.h"
#include "data/DataManager.h"
#include "data/PlayerDataManager.h"
#include "platform/core/FieldTable.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/online/Online.h"
#include "round/RoundData.h"
#include "scoring/ScoreManager.h"
#include "services/PopupPanel.h"

void GameController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_UpdatePopup", &GameController::m_UpdatePopup);
  fields.Add("MainMenuUI", &GameController::MainMenuUI);
  fields.Add("GamePlayUI", &GameController::GamePlayUI);
  fields.Add("ObjectsToActivateOnStartGame", &GameController::ObjectsToActivateOnStartGame);
  fields.Add("ObjectsToHideInGameButShowInMenu", &GameController::ObjectsToHideInGameButShowInMenu);
  fields.Add("gameOverShowPanelDelay", &GameController::gameOverShowPanelDelay);
}

void GameController::Awake() {
  FirstWins::Awake();
  // The base class has to settle `instance` first; only the winning controller answers.
  if (instance == this) Answer();
  m_GameOver = false;
  m_IsPlaying = false;
}

void GameController::OnEnable() {
  Listen(Health::onPlayerDeath, &GameController::RoundOver);
  Listen(RoundTimer::onTimerRunOut, &GameController::OnTimerRunOut);
  Listen(engine::Application::quitting, &GameController::OnApplicationQuit);
  Listen(engine::Application::menuRequested, &GameController::LeaveForMainMenu);
}

void GameController::OnApplicationQuit() {
  // Quitting before the save data has loaded leaves the files as they are.
  if (DataManager::Instance() && DataManager::Instance()->gameData) DataManager::SaveState();
}

void GameController::OnDestroy() {
  StopAnswering();
  FirstWins::OnDestroy();
}

int GameController::RoundScore() const { return ScoreManager::Score; }

void GameController::Start() {
  engine::Log::Info("Application Version: " + engine::Device::ApplicationVersion());
  CheckVersion();
}

void GameController::CheckVersion() {
  std::shared_ptr<engine::HostedDatabase> database = engine::Online::Database();
  if (!database) {
    OnVersionCheckFailed("no hosted database");
    return;
  }
  // The flag is set before the request, so even an immediate reply finds it. Reply and time-out
  // both clear it, and whichever comes second sees it cleared and does nothing.
  m_VersionCheckPending = true;
  // The reply can arrive after this controller is destroyed; the Ref then yields null, where a
  // captured `this` would dangle.
  engine::Ref<GameController> self(this);
  database->RestGet(kBlockedVersionsPath, [self](engine::ReadResult result) {
    GameController* controller = self.Get();
    if (!controller || !controller->m_VersionCheckPending) return;
    controller->m_VersionCheckPending = false;
    if (!result.error.empty()) {
      controller->OnVersionCheckFailed(result.error);
    } else {
      controller->OnBlockedVersionsReceived(result.json.value_or("null"));
    }
  });
  StartRoutine(VersionCheckTimeOut());
}

engine::Routine GameController::VersionCheckTimeOut() {
  // Counts real time, so a paused or slowed game does not stretch the time-out.
  co_await engine::WaitForSecondsRealtime(kVersionCheckTimeOut);
  if (!m_VersionCheckPending) co_return;
  m_VersionCheckPending = false;
  OnVersionCheckFailed("the version check timed out");
}

// Accepts an array or an object, of which only the values count: {"a": "1.0"} gives one version,
// "1.0". JSON null is an empty list. One entry that is not a string rejects the whole list, so
// ["1.0", 2] gives nothing and sets `error`.
std::optional<std::vector<std::string>> GameController::ParseBlockedVersions(std::string_view body,
                                                                             std::string& error) {
  // With exceptions off, malformed or empty text comes back as a discarded value.
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) {
    error = "the blocked versions are not JSON: '" + std::string(body) + "'";
    return std::nullopt;
  }
  std::vector<std::string> versions;
  if (json.is_null()) return versions;
  if (!json.is_array() && !json.is_object()) {
    error = "the blocked versions are not a list: '" + std::string(body) + "'";
    return std::nullopt;
  }
  for (const auto& entry : json) {
    if (!entry.is_string()) {
      error = "a blocked version is not a string: " + entry.dump();
      return std::nullopt;
    }
    versions.push_back(entry.get<std::string>());
  }
  return versions;
}

void GameController::OnBlockedVersionsReceived(std::string_view body) {
  std::string error;
  const auto versions = ParseBlockedVersions(body, error);
  if (!versions) {
    OnVersionCheckFailed(error);
    return;
  }
  const std::string running = engine::Device::ApplicationVersion();
  // The match is on the exact text: "1.2" does not block "1.2.0".
  for (const std::string& v : *versions)
    if (v == running && m_UpdatePopup) m_UpdatePopup->SetActive(true);
}

void GameController::OnVersionCheckFailed(std::string_view error) {
  engine::Log::Warning("<GameController>: " + std::string(error));
}

// The start-game objects follow the gameplay flag and the menu-only objects the main menu flag;
// empty references are skipped.
void GameController::ShowMenus(bool showMainMenu, bool showGameplayMenu) {
  if (MainMenuUI) MainMenuUI->SetActive(showMainMenu);
  if (GamePlayUI) GamePlayUI->SetActive(showGameplayMenu);
  for (auto& o : ObjectsToActivateOnStartGame)
    if (o) o->SetActive(showGameplayMenu);
  for (auto& o : ObjectsToHideInGameButShowInMenu)
    if (o) o->SetActive(showMainMenu);
}

void GameController::HideGameOverPanel() {
  if (PopupPanel* panel = PopupPanel::instance()) panel->HidePanel();
}

void GameController::StartGame() {
  m_IsPlaying = true;
  ShowMenus(false, true);
  RoundEvents::startGame.Raise();
}

void GameController::RoundOver() {
  m_IsPlaying = false;
  GameOver(true);
}

void GameController::GameOver(bool withPanelDelay) {
  // A second call for the same round does nothing, so score and save are handled once. Restarting,
  // continuing or leaving clears the flag.
  if (m_GameOver) return;
  m_GameOver = true;
  m_IsPlaying = false;
  RoundEvents::onGameOver.Raise();
  // Read after onGameOver, so points that listeners add there still count. The high score is
  // updated before SaveState so that the save includes it.
  const int score = ScoreManager::Score;
  PlayerDataManager::UpdateHighscore(score);
  StartRoutine(GameOverSequence(score, withPanelDelay ? gameOverShowPanelDelay : 0.0f));
  DataManager::SaveState();
}

engine::Routine GameController::GameOverSequence(int score, float wait) {
  // Leaving raises the counter: if it was 3 here and GoMainMenu ran during the wait, it is now 4
  // and no panel appears. The score is a parameter, so later changes to ScoreManager::Score do not
  // alter what is posted.
  const int roundsLeft = m_RoundsLeft;
  co_await engine::WaitForSeconds(wait);
  PlayerDataManager::TrySaveHighScoreOnline(score);
  // Left for the menu during the wait (the pause screen's MENU): the score is still posted, but
  // a panel over the menu or a later round would replay a round that is gone.
  if (roundsLeft != m_RoundsLeft) co_return;
  RoundEvents::onAfterGameOverDelay.Raise();
  if (PopupPanel* panel = PopupPanel::instance())
    panel->Choice(score, RoundData::numCoins, RoundData::numGems, {this, &GameController::Restart2},
                  {this, &GameController::GoMainMenu});
}

void GameController::Restart2() {
  m_ContinueCount = 0;
  // Cleared before restartRound is raised, so a game over in the new round is not ignored.
  m_GameOver = false;
  m_IsPlaying = true;
  HideGameOverPanel();
  RoundEvents::restartRound.Raise();
  ShowMenus(false, true);
}

// Raises onMainMenu while the round flags still hold their old values; they are reset at the end.
// Unlike ShowMenus, it leaves ObjectsToActivateOnStartGame as they are.
void GameController::GoMainMenu() {
  ++m_RoundsLeft;
  RoundEvents::onMainMenu.Raise();
  HideGameOverPanel();
  if (MainMenuUI) MainMenuUI->SetActive(true);
  if (GamePlayUI) GamePlayUI->SetActive(false);
  for (auto& o : ObjectsToHideInGameButShowInMenu)
    if (o) o->SetActive(true);
  m_ContinueCount = 0;
  m_GameOver = false;
  m_IsPlaying = false;
}

void GameController::GoToGarageShop() {
  ++m_RoundsLeft;
  HideGameOverPanel();
  if (GamePlayUI) GamePlayUI->SetActive(false);
  RoundEvents::onGoToGarageFromGame.Raise();
  for (auto& o : ObjectsToHideInGameButShowInMenu)
    if (o) o->SetActive(true);
  m_ContinueCount = 0;
  m_GameOver = false;
  m_IsPlaying = false;
}

// Resumes the same round: m_RoundsLeft stays, the continue count goes up, and clearing m_GameOver
// lets the next death end the round again.
void GameController::ContinueRound() {
  ++m_ContinueCount;
  m_GameOver = false;
  m_IsPlaying = true;
  ShowMenus(false, true);
  RoundEvents::OnContinueRound.Raise();
}

void GameController::LeaveForMainMenu() {
  // With no round running or just ended, the request is ignored.
  if (m_IsPlaying || m_GameOver) GoMainMenu();
}

void GameController::ContinuePopupUI_OnContinueRound(bool cont) {
  if (cont) {
    ContinueRound();
  } else {
    // The player has already waited on the popup, so the panel follows without the delay.
    GameOver(false);
  }
}
