/*
 * Wrecks a car on request: RunEffect frees and pushes the rigid body, then disables the listed
 * scripts, stops the trails and deactivates the listed objects.
 */
#include "car/CarExplodeScript.h"

#include "platform/core/FieldTable.h"
#include "platform/physics/Rigidbody.h"

void CarExplodeScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("runOnce", &CarExplodeScript::runOnce);
  fields.Add("hasRun", &CarExplodeScript::hasRun);
  fields.Add("radius", &CarExplodeScript::radius);
  fields.Add("lift", &CarExplodeScript::lift);
  fields.Add("explosionForce", &CarExplodeScript::explosionForce);
  fields.Add("trailRenderers", &CarExplodeScript::trailRenderers);
  fields.Add("scripts", &CarExplodeScript::scripts);
  fields.Add("objectsToDeactivate", &CarExplodeScript::objectsToDeactivate);
}

void CarExplodeScript::RunEffect(float force) {
  // With runOnce set, later calls do nothing, even if the first found no rigid body to push; with
  // it cleared, a repeated call pushes again.
  if (runOnce && hasRun) return;
  hasRun = true;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::None);
    const engine::Vec3 centre = transform().position() - transform().forward() / 3.0f;
    // The strength is the caller's argument, while radius and lift come from the fields.
    body->AddExplosionForce(force, centre, radius, lift);
  }
  for (auto& script : scripts)
    if (script) script->SetEnabled(false);
  for (auto& trail : trailRenderers)
    if (trail) trail->emitting = false;
  for (auto& object : objectsToDeactivate)
    if (object) object->SetActive(false);
}
