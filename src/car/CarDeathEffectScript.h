/*
 * Declares the death effect's tunable values and scene references, plus the private component
 * references that Start looks up for the death handler.
 */
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/gfx/ParticleSystem.h"
#include "platform/gfx/TrailRenderer.h"

class CarMovement;
class PlayerCarController;
namespace engine {
class Rigidbody;
}

// Throws the wrecked player's car into the air and puffs dust wherever it lands.
class CarDeathEffectScript : public engine::ComponentOf<CarDeathEffectScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  void Health_OnPlayerDeath();

  float radius = 5.0f;
  float lift = 10.0f;
  float explosionForce = 500000.0f;
  engine::Ref<engine::ParticleSystem> particles;
  std::vector<engine::Ref<engine::TrailRenderer>> trailRenderers;
  engine::Ref<engine::GameObject> ParticleDust;
  // Cleared by Start and set by the death handler; it is what lets collisions spawn dust.
  bool IsPlayerDead = false;

 private:
  // These three stay empty until Start has run, so the handler tests them before use.
  engine::Ref<CarMovement> carMovement;
  engine::Ref<PlayerCarController> controller;
  engine::Ref<engine::Rigidbody> rgb;
};
