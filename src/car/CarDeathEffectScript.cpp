/*
 * Turns the player's death event into a wreck. The handler switches driving off, frees and pushes
 * the rigid body, and stops the particles and trails. It also sets IsPlayerDead, which
 * OnCollisionEnter checks, so bumps before the death raise no dust. Start fetches the components
 * the handler uses, and a missing one just skips its own step.
 */
#include "car/CarDeathEffectScript.h"

#include "car/CarMovement.h"
#include "car/Health.h"
#include "car/PlayerCarController.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

void CarDeathEffectScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("radius", &CarDeathEffectScript::radius);
  fields.Add("lift", &CarDeathEffectScript::lift);
  fields.Add("explosionForce", &CarDeathEffectScript::explosionForce);
  fields.Add("particles", &CarDeathEffectScript::particles);
  fields.Add("trailRenderers", &CarDeathEffectScript::trailRenderers);
  fields.Add("ParticleDust", &CarDeathEffectScript::ParticleDust);
  fields.Add("IsPlayerDead", &CarDeathEffectScript::IsPlayerDead);
}

void CarDeathEffectScript::OnEnable() {
  Listen(Health::onPlayerDeath, &CarDeathEffectScript::Health_OnPlayerDeath);
}

void CarDeathEffectScript::Start() {
  IsPlayerDead = false;
  carMovement = GetComponent<CarMovement>();
  controller = GetComponent<PlayerCarController>();
  rgb = GetComponent<engine::Rigidbody>();
}

void CarDeathEffectScript::Health_OnPlayerDeath() {
  IsPlayerDead = true;
  if (carMovement) carMovement->SetEnabled(false);
  if (controller) controller->SetEnabled(false);
  if (rgb) {
    // Constraints go first, since a frozen axis would hold the body back against the push.
    rgb->SetConstraints(engine::RigidbodyConstraints::None);
    // The centre lies behind the car's position, a third of the forward vector away, so the push
    // comes from the rear half rather than the exact middle.
    rgb->AddExplosionForce(explosionForce, transform().position() - transform().forward() / 3.0f,
                           radius, lift);
  }
  if (particles) particles->Stop();
  for (auto& trail : trailRenderers)
    if (trail) trail->SetEnabled(false);
}

void CarDeathEffectScript::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsPlayerDead || !ParticleDust) return;
  // One dust object is spawned per contact point, so a landing on four points makes four.
  for (const engine::ContactPoint& contact : collision.contacts)
    engine::Instantiate(*ParticleDust, contact.point, engine::Quat(1, 0, 0, 0));
}
