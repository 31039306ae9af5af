#include "course/PowerUpScore.h"

#include "platform/core/FieldTable.h"
#include "scoring/ScoreManager.h"

void PowerUpScore::DescribeFields(engine::FieldTable& fields) {
  fields.Add("DurationInSec", &PowerUpScore::DurationInSec);
  fields.Add("Multiplier", &PowerUpScore::Multiplier);
}

// The multiplier goes up before the common part, so that one expiring at once ends at 1.
void PowerUpScore::Payload() {
  ScoreManager::SetMultiplier(Multiplier);
  PowerUp::Payload();
  Hide();
}

void PowerUpScore::OnExpiring() { ScoreManager::SetMultiplier(1); }

// Gone before it expired (the scene was left): the boost must not outlive it.
void PowerUpScore::OnDestroy() {
  if (powerUpState == PowerUpState::IsCollected) ScoreManager::SetMultiplier(1);
}
