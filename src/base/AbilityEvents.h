#pragma once

#include "platform/core/Event.h"

// What the player's abilities announce to the cars and the round.
struct AbilityEvents {
  // The player's car turned invincible (true) or vulnerable again (false).
  static inline engine::Event<bool> OnPlayerInvincible;
  // The roof turret shows (true) while the turret ability is selected, and hides (false).
  static inline engine::Event<bool> OnShowTurret;
  // The turret shall fire a burst.
  static inline engine::Event<> OnFireTurret;
};
