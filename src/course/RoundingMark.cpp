/*
 * Times how long the tagged car stays inside the trigger and logs the outcome. Entering stamps the
 * start, Update measures the stay while the car is inside, and leaving clears both times; hits are
 * logged independently of that timing.
 */
#include "course/RoundingMark.h"

#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace {
float Now() { return static_cast<float>(engine::Time::time); }
}  // namespace

void RoundingMark::DescribeFields(engine::FieldTable& fields) {
  fields.Add("DriftTimeRequired", &RoundingMark::DriftTimeRequired);
  fields.Add("CarTag", &RoundingMark::CarTag);
}

void RoundingMark::OnTriggerEnter(engine::Collider& other) {
  if (!other.owner().CompareTag(CarTag)) return;
  m_CarInside = true;
  // Both take the same moment, so the measured stay starts at 0.
  startTime = time = Now();
}

void RoundingMark::Update() {
  if (!m_CarInside) return;
  time = Now();
  // A stay of exactly the required time is not yet enough.
  if (time - startTime > DriftTimeRequired) engine::Log::Info("DONE");
}

void RoundingMark::OnTriggerExit(engine::Collider& other) {
  if (!other.owner().CompareTag(CarTag)) return;
  m_CarInside = false;
  startTime = time = 0.0f;
}

void RoundingMark::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag(CarTag)) engine::Log::Info("FAILED");
}
