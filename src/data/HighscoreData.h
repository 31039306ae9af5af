#pragma once

#include <cstdint>
#include <string>

// One leaderboard entry as the boards show it; keyed by the player's identifier.
struct HighscoreData {
  int32_t highscore = 0;
  std::string name;
  std::string playerIdentifier;
};
