#pragma once

#include "challenges/ChallengeType.h"

// A goal of the day. This is the state that storage reads; the counting and the rewards build on
// it.
class Challenge {
 public:
  virtual ~Challenge() = default;

  bool isAchieved = false;
  bool isCollected = false;
  ChallengeType challengeType = ChallengeType::Accumulate;
};
