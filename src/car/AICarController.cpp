#include "car/AICarController.h"

#include "base/EventManager.h"
#include "base/Tags.h"
#include "car/CarMovement.h"
#include "car/Health.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Random.h"

void AICarController::DescribeFields(engine::FieldTable& fields) {
  fields.Add("updateFreq", &AICarController::updateFreq);
  fields.Add("lastSteer", &AICarController::lastSteer);
}

void AICarController::OnEnable() {
  if (engine::Event<>* invisible = EventManager::Named(INVISIBLE_EVENT))
    Listen(*invisible, &AICarController::OnPlayerInvisible);
  if (engine::Event<>* visible = EventManager::Named(VISIBLE_EVENT))
    Listen(*visible, &AICarController::OnPlayerVisible);
}

void AICarController::Start() {
  Init();
  m_Target = Health::FindCarInPlay();
  if (!m_Target) m_Target = engine::Engine::Current().FindWithTag(Tags::PLAYER_TAG);
}

// The last round's wreck may still be about when this car starts, and goes soon after: the car
// in play, once there is one, is the one to chase.
void AICarController::FollowCarInPlay() {
  if (TargetInPlay()) return;
  if (engine::GameObject* car = Health::FindCarInPlay()) m_Target = car;
}

// Health::InPlay for the target, without searching the car's components at every re-aim.
bool AICarController::TargetInPlay() {
  engine::GameObject* target = m_Target.Get();
  if (!target) return false;
  Health* health = m_TargetHealth.Get();
  if (!health || m_TargetHealthOf.Get() != target) {
    health = target->GetComponent<Health>();
    m_TargetHealth = health;
    m_TargetHealthOf = target;
  }
  return health && !health->IsDead() && !target->isMarkedForRemoval();
}

void AICarController::Steer() {
  CarMovement* movement = m_Car.Get();
  if (!movement) return;
  ++m_UpdateFreqCount;
  // A template value below 1 would divide by zero; treat it as re-aiming every frame.
  const int frequency = updateFreq < 1 ? 1 : updateFreq;
  if (m_UpdateFreqCount % frequency != 0) {
    movement->TurnRight(lastSteer);
    return;
  }
  FollowCarInPlay();
  engine::GameObject* target = m_Target.Get();
  if (!target) return;

  const engine::Vec3 v = target->transform().position() - transform().position();
  const engine::Vec3 forward = transform().forward();
  float angle = GetAngle(v, forward);
  if (glm::cross(v, forward).y > 0.0f) angle = -angle;  // the target lies to the left
  if (angle < -1.0f || angle > 1.0f) {
    const int dir = angle < -1.0f ? -1 : 1;
    movement->TurnRight(dir);
    lastSteer = dir;
  } else {
    movement->DeAccelRotation();
  }
}

float AICarController::GetAngle(const engine::Vec3& v, const engine::Vec3& v2) const {
  if (m_PlayerInvisible) return engine::Random::Global().Range(-180.0f, 180.0f);
  return engine::Angle(v, v2);
}
