#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// Police-chase scoring: points for time survived, at a rate that doubles in steps, and for near
// misses.
class CopModeScorePolicy : public engine::ComponentOf<CopModeScorePolicy> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<int> OnScoreFactorChanged;

  // The score factor (1, 2, 4 ... 64) for a survival time, given the step times T0 ... T5.
  static int FactorFor(float timePlayed, const std::vector<float>& stepTimes);

  void OnEnable() override;
  void Start() override;
  void Update() override;

  int ScoreFactor() const { return scoreFactor; }
  void SetScoreFactor(int factor);

  // Scene settings.
  int ScoreIncrement = 1;
  int NearMissCore = 10;
  float ScoreUpdateInterval = 0.1f;
  std::vector<float> ScoreIncrementTime;  // seven ascending times; the seventh changes nothing

  bool playerIsAlive = true;
  float timePlayed = 0.0f;
  float updateScoreTimer = 0.0f;

 private:
  void ResetRound();
  void Continue();
  void OnPlayerDeath();
  void OnPlayerNearMiss();

  int scoreFactor = 1;
};
