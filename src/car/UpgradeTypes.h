#pragma once

// The kinds of car upgrade. The handling upgrade (UPGRADE_ROTATIONSPEED) raises both steering
// levels; UPGRADE_MAX_ROTATIONSPEED is never upgraded on its own.
enum class UpgradeTypes : int {
  UPGRADE_MAX_POWER = 0,
  UPGRADE_MAX_VELOCITY = 1,
  UPGRADE_ROTATIONSPEED = 2,
  UPGRADE_MAX_ROTATIONSPEED = 3,
  INVALID = 4,
};
