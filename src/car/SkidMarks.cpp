/*
 * Switches the tire trails on and off by the angle between the car's heading and its direction of
 * travel.
 */
#include "car/SkidMarks.h"

#include "platform/core/FieldTable.h"
#include "platform/gfx/TrailRenderer.h"
#include "platform/physics/Rigidbody.h"

void SkidMarks::DescribeFields(engine::FieldTable& fields) {
  fields.Add("skidsAngleActivation", &SkidMarks::skidsAngleActivation);
  fields.Add("trailRenderers", &SkidMarks::trailRenderers);
  fields.Add("referenceVector", &SkidMarks::referenceVector);
}

void SkidMarks::Start() {
  m_Rgb = GetComponent<engine::Rigidbody>();
  // Stands in as the direction of travel for the first Update, before a velocity has been stored.
  referenceVector = engine::Vec3(0.0f, 0.0f, 1.0f);
}

void SkidMarks::Update() {
  const bool skidding =
      engine::Angle(referenceVector, transform().forward()) > skidsAngleActivation;
  for (const auto& trail : trailRenderers)
    if (engine::TrailRenderer* t = trail.Get()) t->emitting = skidding;
  // Stored after the test, so the next frame compares with it; without a body the reference stays
  // as it was.
  if (engine::Rigidbody* body = m_Rgb.Get()) referenceVector = body->velocity();
}
