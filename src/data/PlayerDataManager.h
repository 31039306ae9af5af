#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "base/Accessors.h"
#include "data/PlayerData.h"
#include "platform/core/Event.h"
#include "platform/online/HostedDatabase.h"

// Owns the player's coins, gems, highscore and nickname while the game runs: every change goes
// through it, is announced on its event and (for the operations) stored at once. Posts round
// scores to the daily, monthly and all-time leaderboards. Created on demand; survives scene loads.
class PlayerDataManager : public base::Service<PlayerDataManager> {
 public:
  static constexpr std::string_view kTypeName = "PlayerDataManager";

  // The game data's own record (not a copy); null when there was no game data at creation.
  PlayerData* playerData = nullptr;

  static inline engine::Event<int> onCurrencyChangedEvent;
  static inline engine::Event<int> onPremiumCurrencyChangedEvent;
  static inline engine::Event<int> onHighscoreChangedEvent;
  static inline engine::Event<std::string> onNickNameChanged;

  void Awake() override;
  void OnEnable() override;

  // Setters write the field and raise its event; they store nothing.
  int Currency() const { return playerData ? playerData->currency : 0; }
  void SetCurrency(int value);
  int PremiumCurrency() const { return playerData ? playerData->premiumCurrency : 0; }
  void SetPremiumCurrency(int value);
  int Highscore() const { return playerData ? playerData->highscore : 0; }
  void SetHighscore(int value);
  std::string Nickname() const { return playerData ? playerData->nickname : ""; }
  void SetNicknameValue(const std::string& value);

  static bool IsNicknameSet();
  static void AddCurrency(int amountToAdd);
  static void WithdrawCurrency(int amount);
  static void AddPremiumCurrency(int amountToAdd);
  static void WithdrawPremiumCurrency(int amount);
  static bool UpdateCurrency(int newCurrency);
  static bool UpdatePremium(int newPremium);
  static void SetNickname(const std::string& nickname);
  static void UpdateHighscore(int newScore);
  static void TrySaveHighScoreOnline(int newScore);

  // Runs the leaderboard transaction on one entry: keeps the higher score, with the name that
  // goes with it.
  static void LeaderboardTransation(int score, const engine::DatabaseReference& reference);
  // The transaction's decision for the entry's current value: the new entry, or nothing to
  // leave it as it is. `nickname` is taken on the main thread when the post starts, so the
  // update function (which may run on a worker thread) reads nothing shared.
  static std::optional<nlohmann::json> DecideLeaderboardEntry(const nlohmann::json& current,
                                                              int score,
                                                              const std::string& nickname);

 private:
  void EditNicknameUI_OnUpdateNickname(const std::string& nickname);
  // Adds `change` to the balance read by `balance` (saturating), announces it and stores.
  static void ChangeBalance(int (PlayerDataManager::*balance)() const,
                            void (PlayerDataManager::*set)(int), int64_t change);
  static void Store();
  static void AskForNickname();
};
