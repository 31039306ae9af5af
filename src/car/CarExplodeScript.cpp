#include "car/CarExplodeScript.h"

#include "platform/physics/Rigidbody.h"

void CarExplodeScript::RemapReferences(const engine::RefRemap& remap) {
  remap(trailRenderers);
  remap(scripts);
  remap(objectsToDeactivate);
}

void CarExplodeScript::RunEffect(float force) {
  if (runOnce && hasRun) return;
  hasRun = true;
  if (auto* body = GetComponent<engine::Rigidbody>()) {
    body->SetConstraints(engine::RigidbodyConstraints::None);
    const engine::Vec3 centre = transform().position() - transform().forward() / 3.0f;
    body->AddExplosionForce(force, centre, radius, lift);
  }
  for (auto& script : scripts)
    if (script) script->SetEnabled(false);
  for (auto& trail : trailRenderers)
    if (trail) trail->emitting = false;
  for (auto& object : objectsToDeactivate)
    if (object) object->SetActive(false);
}
