/*
 * Moves a mark one way from idle to ongoing when an object with the player tag enters its trigger;
 * later entries are ignored because the state is no longer idle. Expiring is a separate step that
 * schedules destruction and leaves the state alone.
 */
#include "course/Obstacle.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

void Obstacle::DescribeFields(engine::FieldTable& fields) {
  fields.Add("PlayerTag", &Obstacle::PlayerTag);
  fields.Add("specialEffect", &Obstacle::specialEffect);
  fields.Add("soundEffect", &Obstacle::soundEffect);
  fields.Add("obstacleState", &Obstacle::obstacleState);
}

void Obstacle::OnTriggerEnter(engine::Collider& other) {
  if (obstacleState != ObstacleState::IsIdle || !other.owner().CompareTag(PlayerTag)) return;
  obstacleState = ObstacleState::IsOngoing;
  // The effect is optional and gets this object as its parent.
  if (const engine::GameObject* effect = specialEffect.Get())
    engine::Instantiate(*effect, transform().position(), transform().rotation(), &gameObject());
  engine::Log::Info("Power Up collected, issuing payload for: " + gameObject().name());
}

void Obstacle::Expire() {
  engine::Log::Info("Power Up has expired, removing after a delay for: " + gameObject().name());
  engine::Destroy(&gameObject(), kRemovalDelay);
}
