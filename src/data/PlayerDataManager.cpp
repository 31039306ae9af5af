#include "data/PlayerDataManager.h"

#include <limits>

#include "data/DataManager.h"
#include "platform/core/Log.h"

namespace {
// Balances saturate instead of overflowing.
int SaturatingAdd(int value, int amount) {
  const int64_t sum = static_cast<int64_t>(value) + amount;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int SaturatingSubtract(int value, int amount) {
  const int64_t difference = static_cast<int64_t>(value) - amount;
  if (difference > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (difference < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(difference);
}
}  // namespace

void PlayerDataManager::Awake() {
  Service<PlayerDataManager>::Awake();
  if (!IsTheInstance()) return;
  DataManager* data = DataManager::Instance();
  if (!data || !data->gameData) {
    engine::Log::Error("<PlayerDataManager>: - LoadPlayerData(): GameData cannot be null");
    return;
  }
  playerData = &data->gameData->playerData;
  onCurrencyChangedEvent.Raise(playerData->currency);
  onHighscoreChangedEvent.Raise(playerData->highscore);
  onPremiumCurrencyChangedEvent.Raise(playerData->premiumCurrency);
}

void PlayerDataManager::SetCurrency(int value) {
  if (!playerData) return;
  playerData->currency = value;
  onCurrencyChangedEvent.Raise(value);
}

void PlayerDataManager::SetPremiumCurrency(int value) {
  if (!playerData) return;
  playerData->premiumCurrency = value;
  onPremiumCurrencyChangedEvent.Raise(value);
}

void PlayerDataManager::SetHighscore(int value) {
  if (!playerData) return;
  playerData->highscore = value;
  onHighscoreChangedEvent.Raise(value);
}

void PlayerDataManager::SetNicknameValue(const std::string& value) {
  if (!playerData) return;
  playerData->nickname = value;
  onNickNameChanged.Raise(value);
}

void PlayerDataManager::Store() {
  PlayerDataManager* self = Instance();
  if (self && self->playerData) DataManager::SavePlayerData(*self->playerData);
}

bool PlayerDataManager::IsNicknameSet() {
  PlayerDataManager* self = Instance();
  return self && !self->Nickname().empty();
}

void PlayerDataManager::AddCurrency(int amountToAdd) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  self->SetCurrency(SaturatingAdd(self->Currency(), amountToAdd));
  Store();
}

void PlayerDataManager::WithdrawCurrency(int amount) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  self->SetCurrency(SaturatingSubtract(self->Currency(), amount));
  Store();
}

void PlayerDataManager::AddPremiumCurrency(int amountToAdd) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  self->SetPremiumCurrency(SaturatingAdd(self->PremiumCurrency(), amountToAdd));
  Store();
}

void PlayerDataManager::WithdrawPremiumCurrency(int amount) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  self->SetPremiumCurrency(SaturatingSubtract(self->PremiumCurrency(), amount));
  Store();
}

bool PlayerDataManager::UpdateCurrency(int newCurrency) {
  if (newCurrency < 0) {
    engine::Log::Error("<PlayerDataManager> Invalid newCurrency " + std::to_string(newCurrency) +
                       " in UpdateCurrency");
    return false;
  }
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return false;
  self->SetCurrency(newCurrency);
  Store();
  return true;
}

bool PlayerDataManager::UpdatePremium(int newPremium) {
  if (newPremium < 0) {
    engine::Log::Error("<PlayerDataManager> Must be greater than 0, newPremium " +
                       std::to_string(newPremium) + " in UpdatePremium()");
    return false;
  }
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return false;
  self->SetPremiumCurrency(newPremium);
  Store();
  return true;
}

void PlayerDataManager::SetNickname(const std::string& nickname) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  self->SetNicknameValue(nickname);
  Store();
}

void PlayerDataManager::UpdateHighscore(int newScore) {
  engine::Log::Info("<PlayerDataManager>: UpdateHighscore: " + std::to_string(newScore));
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData || self->Highscore() >= newScore) return;
  self->SetHighscore(newScore);
  Store();
}

void PlayerDataManager::TrySaveHighScoreOnline(int newScore) {
  const std::string monthKey = DataManager::MonthKey();
  const std::string dayKey = DataManager::DayKey();
  DataManager* data = DataManager::Instance();
  const std::optional<std::string> player = data ? data->playerIdentifier : std::nullopt;
  if (!IsNicknameSet()) {
    AskForNickname();
    return;
  }
  if (!player) return;
  const engine::DatabaseReference boards = data->databaseReference.Child("Highscores");
  LeaderboardTransation(newScore, boards.Child("AllTime/" + *player));
  LeaderboardTransation(newScore, boards.Child(monthKey + "/" + *player));
  LeaderboardTransation(newScore, boards.Child(dayKey + "/" + *player));
}

void PlayerDataManager::LeaderboardTransation(int score,
                                              const engine::DatabaseReference& reference) {
  const std::string nickname = Instance() ? Instance()->Nickname() : "";
  reference.RunTransaction([score, nickname](const nlohmann::json& current) {
    return DecideLeaderboardEntry(current, score, nickname);
  });
}

std::optional<nlohmann::json> PlayerDataManager::DecideLeaderboardEntry(
    const nlohmann::json& current, int score, const std::string& nickname) {
  // Read as a 64-bit number; a value beyond the 32-bit range counts as the largest score.
  double stored = 0;
  if (current.is_object()) {
    const auto it = current.find("highscore");
    if (it != current.end() && it->is_number()) stored = it->get<double>();
  }
  if (stored >= score) return std::nullopt;
  return nlohmann::json{{"name", nickname}, {"highscore", score}};
}

// The modal dialog and the nickname editor are not part of the game yet; their accessors report
// that none is in the scene.
void PlayerDataManager::AskForNickname() {
  engine::Log::Error(
      "An active ModalDialogUI component is needed in the scene, but there is none.");
  engine::Log::Error(
      "An active EditNicknameUI component is needed in the scene, but there is none.");
}
