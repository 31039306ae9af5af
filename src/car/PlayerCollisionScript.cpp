#include "car/PlayerCollisionScript.h"

#include <algorithm>

#include "abilities/NearMissShield.h"
#include "car/CarMovement.h"
#include "flow/GameController.h"
#include "flow/Tags.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace {
bool Playing() { return GameController::instance && GameController::instance->IsPlaying(); }
}  // namespace

void PlayerCollisionScript::RemapReferences(const engine::RefRemap& remap) { remap(carMovement); }

void PlayerCollisionScript::Awake() {
  if (!carMovement) carMovement = GetComponent<CarMovement>();
}

void PlayerCollisionScript::OnEnable() {
  Listen(NearMissShield::OnPlayerInvincible,
         &PlayerCollisionScript::SpecialAbility_OnPlayerInvincible);
}

void PlayerCollisionScript::OnCollisionEnter(const engine::Collision& collision) {
  if (!Playing() || !collision.gameObject) return;
  const bool cop = collision.gameObject->CompareTag(Tags::COPCAR_TAG);
  if (playerInvincible) {
    if (cop && collision.rigidbody && collision.contactCount() > 0)
      collision.rigidbody->AddExplosionForce(explosionForceOnInvinsible,
                                             collision.GetContact(0).point, 0.0f,
                                             upwardsModifierOnInvinsible);
    return;
  }
  const bool deadly = std::find(LayersToCollideWith.begin(), LayersToCollideWith.end(),
                                collision.gameObject->layer()) != LayersToCollideWith.end();
  if (!deadly && !cop) return;
  gameObject().SendMessage("ApplyDamage", 100);
}

void PlayerCollisionScript::OnTriggerEnter(engine::Collider& other) {
  if (!Playing() || !carMovement) return;
  engine::Rigidbody* body = other.attachedRigidbody();
  const engine::GameObject& object = body ? body->gameObject() : other.gameObject();
  if (object.CompareTag(Tags::ROAD_SPIKES_TAG))
    StartRoutine(carMovement->SetPowerAdjustmentForTime(3.0f));
}
