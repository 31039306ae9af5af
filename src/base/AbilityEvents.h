#pragma once

#include "platform/core/Event.h"

// What the player's abilities announce to the cars and the round.
struct AbilityEvents {
  // The player's car turned invincible (true) or vulnerable again (false).
  static inline engine::Event<bool> OnPlayerInvincible;
};
