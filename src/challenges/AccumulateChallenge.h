#pragma once

#include "challenges/Challenge.h"

// A challenge that counts actions up to a goal.
class AccumulateChallenge : public Challenge {
 public:
  explicit AccumulateChallenge(int goal) : goalCount(goal) {}

  int goalCount = 0;
  int currentCount = 0;
};
