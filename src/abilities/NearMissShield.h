#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class CarModifier;

// The shield that the third near miss earns, on the player's car: for 8 s the car takes no
// damage and wrecks the police cars that touch it; it shows red, blinks through its last second
// and announces going up and down through AbilityEvents::OnPlayerInvincible, which the car's
// contact rules, the police cars and the round manager (to clear the near-miss meter) hear.
//
// It runs the shield steps of the ability engine's SpecialAbility, which does not exist yet.
// When it comes, its Shield answers RoundEvents::onPlayerInvincible: remove this class and its
// entry in assets/Prefabs/Cars/PlayerCar.json, and let SpecialAbility raise
// AbilityEvents::OnPlayerInvincible (heard by PlayerCollisionScript, CopCarScript and
// RoundManager).
class NearMissShield : public engine::ComponentOf<NearMissShield> {
 public:
  static constexpr float kDuration = 8.0f;
  static constexpr float kBlinkFrom = 7.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Raises the shield, or renews it for a whole duration if it is up.
  void Shield();
  bool up() const { return m_up; }
  // Whether the shield of the player's car in play is up, for police cars that arrive while it
  // is: they must treat the car as invincible too.
  static bool IsUpOnCarInPlay();

 private:
  // The round's bonus reaches every car, the wreck of a round replayed at once too.
  void RoundManager_OnPlayerInvincible();
  engine::Routine DropAfter(float seconds);
  engine::Routine BlinkAfter(float seconds);
  void Paint(bool red);

  engine::Ref<CarModifier> m_Modifier;
  engine::RoutineHandle m_Drop;
  engine::RoutineHandle m_Blink;
  bool m_up = false;
};
