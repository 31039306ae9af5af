#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The round's score and the general score multiplier; refuses points while the player is dead.
// The state is process-wide; a new manager starts it afresh.
class ScoreManager : public engine::ComponentOf<ScoreManager> {
 public:
  using OnScoreChanged = engine::Event<int>;
  static inline OnScoreChanged onAddScore;
  static inline OnScoreChanged onSubScore;
  static inline engine::Event<int> onScoreBoost;

  static inline int Score = 0;
  static inline int m_Multiplier = 1;
  static inline bool canAddScore = true;

  ScoreManager();

  // Returns whether the points were accepted.
  static bool AddScore(int score);
  static void AddScoreAndFireEvent(int score);
  static void SubScore(int score);
  static void SetMultiplier(int m);
  static int GetScore() { return Score; }

  void OnEnable() override;

 private:
  void ResetScore();
  void Continue();
  void OnNearMissUpdate(int count);
  void OnPlayerDeath();

  // The last near-miss count heard. A count update back to 0 scores only when it ends the
  // bonus (the count stood at its maximum), not when a round reset clears the meter, so a
  // new round starts at 0 points whichever of the two handlers hears the round start first.
  int m_LastNearMissCount = 0;
};
