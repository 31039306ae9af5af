/*
 * Takes one hit off the patch for each cop car contact and destroys its object once none are left;
 * two round events lead to the same removal.
 */
#include "pickups/OilPatchScript.h"

#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

void OilPatchScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("numberOfHits", &OilPatchScript::numberOfHits);
}

void OilPatchScript::OnEnable() {
  Listen(RoundEvents::restartRound, &OilPatchScript::Remove);
  Listen(RoundEvents::onMainMenu, &OilPatchScript::Remove);
}

// A used-up patch goes at the next contact of anything, the player's car included.
void OilPatchScript::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  // Tags are read from the object holding the rigidbody, since the collider touched may belong to
  // a child of it.
  const engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (object.CompareTag(Tags::COPCAR_TAG)) --numberOfHits;
  if (numberOfHits <= 0) Remove();
}

void OilPatchScript::Remove() { engine::Destroy(&gameObject()); }
