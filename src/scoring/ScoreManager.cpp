/*
 * Holds the score as static state that scoring code changes through static calls, with listeners
 * told the new total. The component itself ties that state to the round: round events reset it or
 * reopen scoring, and the player's death closes it.
 */
#include "scoring/ScoreManager.h"

#include "base/RoundEvents.h"
#include "car/Health.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "round/RoundManager.h"

namespace {
const engine::ProcessState::Reset kResetStatics([] {
  ScoreManager::Score = 0;
  ScoreManager::m_Multiplier = 1;
  ScoreManager::canAddScore = true;
});
}  // namespace

ScoreManager::ScoreManager() {
  Score = 0;
  m_Multiplier = 1;
  canAddScore = true;
}

bool ScoreManager::AddScore(int score) {
  if (!canAddScore) {
    engine::Log::Info("<ScoreManager>: Cannot add score right now, player probably is dead");
    return false;
  }
  Score += score * m_Multiplier;
  return true;
}

// Listeners receive the total, not the points added, and hear nothing when the points are refused.
void ScoreManager::AddScoreAndFireEvent(int score) {
  if (AddScore(score)) onAddScore.Raise(Score);
}

// Neither the multiplier nor canAddScore applies to a deduction.
void ScoreManager::SubScore(int score) {
  Score -= score;
  onSubScore.Raise(Score);
}

void ScoreManager::SetMultiplier(int m) {
  m_Multiplier = m;
  onScoreBoost.Raise(m);
}

void ScoreManager::OnEnable() {
  Listen(RoundEvents::startGame, &ScoreManager::ResetScore);
  Listen(RoundEvents::restartRound, &ScoreManager::ResetScore);
  Listen(RoundEvents::onMainMenu, &ScoreManager::ResetScore);
  Listen(RoundEvents::OnContinueRound, &ScoreManager::Continue);
  Listen(RoundManager::onNearMissUpdate, &ScoreManager::OnNearMissUpdate);
  Listen(Health::onPlayerDeath, &ScoreManager::OnPlayerDeath);
}

// The multiplier is not part of a round reset and carries over.
void ScoreManager::ResetScore() {
  Score = 0;
  canAddScore = true;
  m_LastNearMissCount = 0;
}

void ScoreManager::Continue() { canAddScore = true; }

void ScoreManager::OnNearMissUpdate(int count) {
  // Counts 1, 2, 3 and then 0 score four times, 80 points at multiplier 1; a 0 after a count of 1
  // or 2 adds nothing.
  const bool endsBonus = count == 0 && m_LastNearMissCount >= RoundManager::m_MaxNearMisses;
  m_LastNearMissCount = count;
  if (count > 0 || endsBonus) AddScoreAndFireEvent(20);
}

void ScoreManager::OnPlayerDeath() { canAddScore = false; }
