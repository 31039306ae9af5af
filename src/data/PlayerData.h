#pragma once

#include <cstdint>
#include <string>

#include "data/JsonFields.h"

// The player's balances, highscore and nickname, saved inside the game data.
struct PlayerData {
  PlayerData() = default;
  PlayerData(int32_t startingCurrency, int32_t startingPremiumCurrency)
      : currency(startingCurrency), premiumCurrency(startingPremiumCurrency) {}

  std::string nickname;  // "" when the player has none
  int32_t highscore = 0;
  int32_t currency = 0;
  int32_t premiumCurrency = 0;
  int32_t roundsPlayed = 0;

  jsonfields::Json ToJson() const;
  static PlayerData FromJson(const jsonfields::Json& json);
  bool operator==(const PlayerData&) const = default;
};
