/*
 * Watches a cone's trigger zone and body and reports the outcome to the ObjectManager. The car
 * entering the zone lights the cone and starts the clock that Update reads, leaving it starts a
 * delayed routine, and contacts with the body arrive through ChildCollision.
 */
#include "course/ConeScript.h"

#include "course/ObjectManager.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace {
float Now() { return static_cast<float>(engine::Time::time); }
}  // namespace

void ConeScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("TimeAlive", &ConeScript::TimeAlive);
  fields.Add("MaxTimeAlive", &ConeScript::MaxTimeAlive);
  fields.Add("CarTag", &ConeScript::CarTag);
  fields.Add("light", &ConeScript::light);
  fields.Add("DistanceWeight", &ConeScript::DistanceWeight);
  fields.Add("ScoreThresholds", &ConeScript::ScoreThresholds);
}

void ConeScript::Start() {
  // Without an object tagged Spawner the reference stays empty, and Succeed and Failed then report
  // to nobody.
  if (engine::GameObject* spawner = engine::Engine::Current().FindWithTag("Spawner"))
    m_ObjectManager = spawner->GetComponent<ObjectManager>();
  SetLight(false);
}

void ConeScript::SetLight(bool on) {
  if (light) light->SetActive(on);
}

void ConeScript::OnTriggerEnter(engine::Collider& other) {
  if (!other.owner().CompareTag(CarTag)) return;
  SetLight(true);
  startTime = time = Now();
  m_CalcScore = true;
}

void ConeScript::Update() {
  if (!m_CalcScore) return;
  if (Now() - startTime > MaxTimeAlive) Succeed();
  time = Now();
}

void ConeScript::OnTriggerExit(engine::Collider& other) {
  m_CalcScore = false;
  // The tag is tested before the wait, so the routine carries a plain bool and not a collider that
  // may be gone by the time it resumes.
  StartRoutine(AfterLeaving(other.owner().CompareTag(CarTag)));
}

engine::Routine ConeScript::AfterLeaving(bool wasCar) {
  co_await engine::WaitForSeconds(TimeAlive);
  if (!wasCar) co_return;
  SetLight(false);
  startTime = time = 0.0f;
  m_ScoreCounter = 0;
  Succeed();
}

void ConeScript::ChildCollisionDetected(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(CarTag)) Failed();
}

void ConeScript::Failed() {
  m_CalcScore = false;
  SetLight(false);
  // The null obstacle tells listeners that this mark has no IObstacle answers; they get only the
  // cone's object.
  if (ObjectManager* manager = m_ObjectManager.Get()) manager->ObjectFailed(nullptr, &gameObject());
}

void ConeScript::Succeed() {
  if (ObjectManager* manager = m_ObjectManager.Get())
    manager->ObjectCleared(nullptr, &gameObject());
}
