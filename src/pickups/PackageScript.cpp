/*
 * Raises one shared event when the player reaches the package, then destroys it.
 */
#include "pickups/PackageScript.h"

#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void PackageScript::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  const engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (m_Taken || !object.CompareTag(Tags::PLAYER_TAG)) return;
  // Set before raising: another contact may arrive before the removal takes effect.
  m_Taken = true;
  stageCompleted.Raise();
  engine::Destroy(&gameObject());
}
