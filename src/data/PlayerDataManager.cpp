/*
 * Changes the player's record in place, announces each change and hands the record to the data
 * manager for saving. The static operations find the instance, call a setter, which writes the
 * field and raises its event, and then call Store; without an instance or record they change
 * nothing. Awake must have found the game data before any of this has an effect. Posting a score
 * is separate: it needs a nickname and a player identifier and runs one transaction per
 * leaderboard.
 */
#include "data/PlayerDataManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/MessageDialog.h"
#include "data/DataManager.h"
#include "data/EditNicknameUI.h"
#include "platform/core/Log.h"

void PlayerDataManager::Awake() {
  Service<PlayerDataManager>::Awake();
  if (!IsTheInstance()) return;
  DataManager* data = DataManager::Instance();
  // The data manager must have its game data by now, since the record is looked up only here.
  // Otherwise `playerData` stays null, the getters return 0 or "" and the setters do nothing.
  if (!data || !data->gameData) {
    engine::Log::Error("<PlayerDataManager>: - LoadPlayerData(): GameData cannot be null");
    return;
  }
  playerData = &data->gameData->playerData;
  // Raised once at the start so that listeners already registered receive the loaded values.
  onCurrencyChangedEvent.Raise(playerData->currency);
  onHighscoreChangedEvent.Raise(playerData->highscore);
  onPremiumCurrencyChangedEvent.Raise(playerData->premiumCurrency);
}

void PlayerDataManager::OnEnable() {
  // A second copy must not listen too: SetNickname works on the instance, so one new name would be
  // set and stored twice.
  if (IsTheInstance())
    Listen(EditNicknameUI::OnUpdateNickname, &PlayerDataManager::EditNicknameUI_OnUpdateNickname);
}

void PlayerDataManager::EditNicknameUI_OnUpdateNickname(const std::string& nickname) {
  SetNickname(nickname);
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

// The getter and setter are passed in so that coins and gems share this code. The sum is made in
// 64 bits: 2147483647 plus 1 is clamped back to 2147483647. Listeners hear of the change before it
// is stored.
void PlayerDataManager::ChangeBalance(int (PlayerDataManager::*balance)() const,
                                      void (PlayerDataManager::*set)(int), int64_t change) {
  PlayerDataManager* self = Instance();
  if (!self || !self->playerData) return;
  // Balances saturate instead of overflowing.
  const int64_t changed = static_cast<int64_t>((self->*balance)()) + change;
  (self->*set)(static_cast<int>(std::clamp<int64_t>(changed, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max())));
  Store();
}

void PlayerDataManager::AddCurrency(int amountToAdd) {
  ChangeBalance(&PlayerDataManager::Currency, &PlayerDataManager::SetCurrency, amountToAdd);
}

void PlayerDataManager::WithdrawCurrency(int amount) {
  // Widened before the sign changes, because the negative of the smallest int does not fit in an
  // int. Withdrawing 30 from 100 passes -30 and leaves 70.
  ChangeBalance(&PlayerDataManager::Currency, &PlayerDataManager::SetCurrency,
                -static_cast<int64_t>(amount));
}

void PlayerDataManager::AddPremiumCurrency(int amountToAdd) {
  ChangeBalance(&PlayerDataManager::PremiumCurrency, &PlayerDataManager::SetPremiumCurrency,
                amountToAdd);
}

void PlayerDataManager::WithdrawPremiumCurrency(int amount) {
  ChangeBalance(&PlayerDataManager::PremiumCurrency, &PlayerDataManager::SetPremiumCurrency,
                -static_cast<int64_t>(amount));
}

// Sets the balance outright instead of adding to it. Zero is accepted; a negative value is logged
// and refused. False also means that there was no record to change.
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

// Follows the same steps as UpdateCurrency, for the premium balance.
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
  // An equal score counts as no improvement, so it raises no event and saves nothing.
  if (!self || !self->playerData || self->Highscore() >= newScore) return;
  self->SetHighscore(newScore);
  Store();
}

void PlayerDataManager::TrySaveHighScoreOnline(int newScore) {
  const std::string monthKey = DataManager::MonthKey();
  const std::string dayKey = DataManager::DayKey();
  DataManager* data = DataManager::Instance();
  const std::optional<std::string> player = data ? data->playerIdentifier : std::nullopt;
  // Without a nickname the player is asked for one and this score is not posted; it is not kept
  // for later either.
  if (!IsNicknameSet()) {
    AskForNickname();
    return;
  }
  // A player identifier can only have come from `data`, so passing this check also means that
  // `data` is not null below.
  if (!player) return;
  const engine::DatabaseReference boards = data->databaseReference.Child("Highscores");
  // Each board holds one entry per player, stored under the identifier. The three transactions are
  // independent, so a score can enter the day's board and leave the all-time entry alone.
  LeaderboardTransation(newScore, boards.Child("AllTime/" + *player));
  LeaderboardTransation(newScore, boards.Child(monthKey + "/" + *player));
  LeaderboardTransation(newScore, boards.Child(dayKey + "/" + *player));
}

void PlayerDataManager::LeaderboardTransation(int score,
                                              const engine::DatabaseReference& reference) {
  const std::string nickname = Instance() ? Instance()->Nickname() : "";
  // Score and nickname are captured by value, so the function does not depend on this call's
  // locals.
  reference.RunTransaction([score, nickname](const nlohmann::json& current) {
    return DecideLeaderboardEntry(current, score, nickname);
  });
}

std::optional<nlohmann::json> PlayerDataManager::DecideLeaderboardEntry(
    const nlohmann::json& current, int score, const std::string& nickname) {
  // Read as a 64-bit number; a value beyond the 32-bit range counts as the largest score.
  double stored = 0;
  // An entry that is missing or has no numeric highscore counts as 0, so a score of 0 or less
  // creates no entry.
  if (current.is_object()) {
    const auto it = current.find("highscore");
    if (it != current.end() && it->is_number()) stored = it->get<double>();
  }
  // A double holds every 32-bit int exactly, so the comparison is exact for scores in that range.
  // With 500 stored, 500 changes nothing and 501 replaces the entry.
  if (stored >= score) return std::nullopt;
  return nlohmann::json{{"name", nickname}, {"highscore", score}};
}

// The editor opens once the player has read the message and closed it; opened together, the
// message would hide the editor until OK.
void PlayerDataManager::AskForNickname() {
  MessageDialog::Show("You need a nickname to post highscore", [] {
    // The editor is looked up when the message closes, not before, and the step is skipped if
    // there is none then.
    if (EditNicknameUI* editor = EditNicknameUI::Instance()) editor->ShowEditNicknameUI();
  });
}
