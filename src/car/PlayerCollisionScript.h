#pragma once

#include <vector>

#include "platform/core/Component.h"

class CarMovement;

// The contact rules of the player's car: a police car or a deadly layer wrecks it, unless the
// shield is up, in which case police cars are flung away; road spikes cut power and steering.
class PlayerCollisionScript : public engine::ComponentOf<PlayerCollisionScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The shield's state.
  void SpecialAbility_OnPlayerInvincible(bool invincible) { playerInvincible = invincible; }

  std::vector<int> LayersToCollideWith;
  float explosionForceOnInvinsible = 100000.0f;
  float upwardsModifierOnInvinsible = 1.0f;
  engine::Ref<CarMovement> carMovement;
  bool playerInvincible = false;
};
