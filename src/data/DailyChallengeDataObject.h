/*
 * Carries the state of one challenge, with a time pair and a count pair side by side, so a single
 * record layout serves both timed and accumulating challenges.
 */
#pragma once

#include <cstdint>

#include "challenges/ChallengeType.h"
#include "data/JsonFields.h"

// The stored progress of the day's challenge.
struct DailyChallengeDataObject {
  ChallengeType challengeType = ChallengeType::Accumulate;
  bool isAchieved = false;
  bool isCollected = false;
  float currentTime = 0.0f;
  float goalTime = 0.0f;
  int32_t currentCount = 0;
  int32_t goalCount = 0;

  jsonfields::Json ToJson() const;
  static DailyChallengeDataObject FromJson(const jsonfields::Json& json);
  bool operator==(const DailyChallengeDataObject&) const = default;
};
