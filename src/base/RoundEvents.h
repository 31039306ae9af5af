#pragma once

#include "platform/core/Event.h"

// The round's life-cycle, heard by every subsystem. The game flow (GameController) raises the
// menu and game-over events; the round (RoundManager) asks for the player's car.
struct RoundEvents {
  static inline engine::Event<> startGame;
  static inline engine::Event<> restartRound;
  static inline engine::Event<> onGameOver;
  static inline engine::Event<> onAfterGameOverDelay;
  static inline engine::Event<> OnContinueRound;
  static inline engine::Event<> onMainMenu;
  static inline engine::Event<> onGoToGarageFromGame;
  // A new car for the player is wanted (a new round, a continue, back from the garage).
  static inline engine::Event<> onInstantiatePlayer;
  // The near misses earned the player's car its shield (raised by RoundManager).
  static inline engine::Event<> onPlayerInvincible;
};
