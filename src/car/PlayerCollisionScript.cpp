/*
 * Decides what a contact does to the player's car while a round is being played. Solid hits either
 * send damage to the car's own object or, with the shield up, push a police car away. Triggers
 * only matter for road spikes, which start a power cut on CarMovement. The shield flag is kept
 * current by the ability event that OnEnable listens to.
 */
#include "car/PlayerCollisionScript.h"

#include <algorithm>

#include "base/AbilityEvents.h"
#include "base/RoundStatus.h"
#include "base/Tags.h"
#include "car/CarMovement.h"
#include "platform/core/FieldTable.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void PlayerCollisionScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("LayersToCollideWith", &PlayerCollisionScript::LayersToCollideWith);
  fields.Add("explosionForceOnInvinsible", &PlayerCollisionScript::explosionForceOnInvinsible);
  fields.Add("upwardsModifierOnInvinsible", &PlayerCollisionScript::upwardsModifierOnInvinsible);
  fields.Add("carMovement", &PlayerCollisionScript::carMovement);
  fields.Add("playerInvincible", &PlayerCollisionScript::playerInvincible);
}

void PlayerCollisionScript::Awake() {
  // A reference already assigned is kept; the lookup only fills an empty one.
  if (!carMovement) carMovement = GetComponent<CarMovement>();
}

void PlayerCollisionScript::OnEnable() {
  Listen(AbilityEvents::OnPlayerInvincible,
         &PlayerCollisionScript::SpecialAbility_OnPlayerInvincible);
}

void PlayerCollisionScript::OnCollisionEnter(const engine::Collision& collision) {
  if (!RoundStatus::IsPlaying() || !collision.gameObject) return;
  const bool cop = collision.gameObject->CompareTag(Tags::COPCAR_TAG);
  if (playerInvincible) {
    // The contact count is checked first because the force is centred on contact 0.
    if (cop && collision.rigidbody && collision.contactCount() > 0)
      collision.rigidbody->AddExplosionForce(explosionForceOnInvinsible,
                                             collision.GetContact(0).point, 0.0f,
                                             upwardsModifierOnInvinsible);
    // Leaves before the layer test, so the shield also covers deadly layers.
    return;
  }
  const bool deadly = std::find(LayersToCollideWith.begin(), LayersToCollideWith.end(),
                                collision.gameObject->layer()) != LayersToCollideWith.end();
  if (!deadly && !cop) return;
  // Far above the default health of 5, so one hit is enough; Health picks the message up by its
  // name and its int argument.
  gameObject().SendMessage("ApplyDamage", 100);
}

void PlayerCollisionScript::OnTriggerEnter(engine::Collider& other) {
  if (!RoundStatus::IsPlaying() || !carMovement) return;
  engine::Rigidbody* body = other.attachedRigidbody();
  // A collider that belongs to a body is judged by the body's object, so the tag is looked for
  // there and not on a child collider.
  const engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (object.CompareTag(Tags::ROAD_SPIKES_TAG))
    StartRoutine(carMovement->SetPowerAdjustmentForTime(3.0f));
}
