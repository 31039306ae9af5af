/*
 * Moves a bomb towards its target and removes it on a listed contact, when its timer ends, or on a
 * restart or return to the menu; all of these go through GoOff. The trigger zone sets the target
 * that Update follows from then on. Without a target Update leaves the position alone.
 */
#include "pickups/Explosive.h"

#include <algorithm>

#include "base/RoundEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void Explosive::DescribeFields(engine::FieldTable& fields) {
  fields.Add("bombTimer", &Explosive::bombTimer);
  fields.Add("pullSpeed", &Explosive::pullSpeed);
  fields.Add("target", &Explosive::target);
  fields.Add("TargetTags", &Explosive::TargetTags);
  fields.Add("PullTowardsTag", &Explosive::PullTowardsTag);
}

void Explosive::OnEnable() {
  Listen(RoundEvents::restartRound, &Explosive::GoOff);
  Listen(RoundEvents::onMainMenu, &Explosive::GoOff);
}

void Explosive::Start() {
  if (bombTimer > 0.0f) StartRoutine(GoOffAfter(bombTimer));
}

engine::Routine Explosive::GoOffAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  GoOff();
}

void Explosive::Update() {
  const engine::GameObject* homing = target.Get();
  if (!homing) return;
  const engine::Vec3 position = transform().position();
  const engine::Vec3 toTarget = homing->transform().position() - position;
  const float distance = glm::length(toTarget);
  // The step below divides by the distance, so 0 has to leave here. At 5 units with a pullSpeed of
  // 0.2 the factor is 0.04, a step of 0.2.
  if (distance <= 0.0f) return;
  // A fixed step per frame, which never overshoots the target.
  transform().SetPosition(position + toTarget * (std::min(pullSpeed, distance) / distance));
}

void Explosive::OnTriggerEnter(engine::Collider& other) {
  // An empty tag turns off targeting by trigger; a target set through the fields is still
  // followed.
  if (PullTowardsTag.empty()) return;
  // The collider may sit on another object than its body, so the body's object is preferred for
  // the tag and as the target.
  engine::Rigidbody* body = other.attachedRigidbody();
  engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (object.CompareTag(PullTowardsTag)) target = &object;
}

void Explosive::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& tag = collision.gameObject->tag();
  if (std::find(TargetTags.begin(), TargetTags.end(), tag) != TargetTags.end()) GoOff();
}

void Explosive::GoOff() { engine::Destroy(&gameObject()); }
