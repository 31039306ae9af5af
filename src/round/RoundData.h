#pragma once

// The coins and gems of the round that just ended, written at game over.
struct RoundData {
  static inline int numCoins = 0;
  static inline int numGems = 0;
};
