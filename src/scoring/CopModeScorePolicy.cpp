/*
 * Turns survival time and near misses into points. Round events and the player's death switch
 * playerIsAlive, and while it is false Update does nothing. Otherwise each frame adds to the play
 * time, derives the factor from it and, once the shortened interval has passed, hands points to
 * ScoreManager, which applies its own multiplier and may refuse them.
 */
#include "scoring/CopModeScorePolicy.h"

#include "base/RoundEvents.h"
#include "car/Health.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "round/CopCarScript.h"
#include "scoring/ScoreManager.h"

void CopModeScorePolicy::DescribeFields(engine::FieldTable& fields) {
  fields.Add("ScoreIncrement", &CopModeScorePolicy::ScoreIncrement);
  fields.Add("NearMissCore", &CopModeScorePolicy::NearMissCore);
  fields.Add("ScoreUpdateInterval", &CopModeScorePolicy::ScoreUpdateInterval);
  fields.Add("ScoreIncrementTime", &CopModeScorePolicy::ScoreIncrementTime);
}

// Doubles for each step time reached, equality included, and stops at the first one not reached,
// so the times must ascend. With steps 10, 20, 30 and a time of 25 the factor is 4; an empty list
// gives 1.
int CopModeScorePolicy::FactorFor(float timePlayed, const std::vector<float>& stepTimes) {
  int factor = 1;
  for (size_t i = 0; i < stepTimes.size() && i < 6; ++i) {
    if (timePlayed < stepTimes[i]) break;
    factor *= 2;
  }
  return factor;
}

void CopModeScorePolicy::OnEnable() {
  Listen(RoundEvents::startGame, &CopModeScorePolicy::ResetRound);
  Listen(RoundEvents::restartRound, &CopModeScorePolicy::ResetRound);
  Listen(RoundEvents::onMainMenu, &CopModeScorePolicy::ResetRound);
  Listen(RoundEvents::OnContinueRound, &CopModeScorePolicy::Continue);
  // A round can end with the car still whole (the course's time running out): its time points
  // end with it, so that the score on screen stays the one the game-over panel shows.
  Listen(RoundEvents::onGameOver, &CopModeScorePolicy::OnPlayerDeath);
}

// These two stay bound from the start for the component's whole life.
void CopModeScorePolicy::Start() {
  ListenUntilDestroyed(Health::onPlayerDeath, &CopModeScorePolicy::OnPlayerDeath);
  ListenUntilDestroyed(CopCarScript::onPlayerNearMiss, &CopModeScorePolicy::OnPlayerNearMiss);
  playerIsAlive = true;
  timePlayed = 0.0f;
  updateScoreTimer = 0.0f;
}

void CopModeScorePolicy::SetScoreFactor(int factor) {
  scoreFactor = factor;
  OnScoreFactorChanged.Raise(factor);
}

void CopModeScorePolicy::Update() {
  if (!playerIsAlive) return;
  const float dt = engine::Time::deltaTime;
  timePlayed += dt;
  updateScoreTimer += dt;
  SetScoreFactor(FactorFor(timePlayed, ScoreIncrementTime));
  // The factor shortens the wait instead of enlarging the award: at 0.1 s and factor 4, points
  // fall due after 0.025 s. A frame gives at most one award.
  if (updateScoreTimer >= ScoreUpdateInterval / static_cast<float>(scoreFactor)) {
    updateScoreTimer = 0.0f;
    ScoreManager::AddScoreAndFireEvent(ScoreIncrement);
  }
}

void CopModeScorePolicy::ResetRound() {
  playerIsAlive = true;
  timePlayed = 0.0f;
  updateScoreTimer = 0.0f;
}

// Play time is kept, so a continued round resumes at the factor it had reached.
void CopModeScorePolicy::Continue() { playerIsAlive = true; }
void CopModeScorePolicy::OnPlayerDeath() { playerIsAlive = false; }
void CopModeScorePolicy::OnPlayerNearMiss() { ScoreManager::AddScoreAndFireEvent(NearMissCore); }
