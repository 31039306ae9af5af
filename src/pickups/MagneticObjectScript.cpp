/*
 * Pulls its object towards a tagged one while that is within pullDistance. Start looks the target
 * up and Update searches again while there is none, so a target that appears later is still found.
 */
#include "pickups/MagneticObjectScript.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

void MagneticObjectScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_TargetTag", &MagneticObjectScript::m_TargetTag);
  fields.Add("pullDistance", &MagneticObjectScript::pullDistance);
  fields.Add("pullSpeed", &MagneticObjectScript::pullSpeed);
}

void MagneticObjectScript::Start() {
  if (!m_TargetTag.empty()) m_Target = engine::Engine::Current().FindWithTag(m_TargetTag);
}

void MagneticObjectScript::Update() {
  if (!m_Target && !m_TargetTag.empty())
    m_Target = engine::Engine::Current().FindWithTag(m_TargetTag);
  if (!m_Target) {
    engine::Log::Warning("m_Target for MagneticObjectScript is null");
    return;
  }
  const engine::Vec3 position = transform().position();
  const engine::Vec3 toTarget = m_Target->transform().position() - position;
  const float distance = glm::length(toTarget);
  // Beyond pullDistance nothing moves. Within it the step is pullSpeed units per frame, cut to the
  // remaining distance so that it can't overshoot, and 0 is excluded as a divisor.
  if (distance <= pullDistance && distance > 0.0f)
    transform().SetPosition(position + toTarget * (std::min(pullSpeed, distance) / distance));
}
