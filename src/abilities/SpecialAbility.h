#pragma once

#include <map>
#include <string>

#include "base/SpecialAbilityItem.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/gfx/Color.h"

class CarModifier;
class CarMovement;
namespace engine {
class Rigidbody;
}

// The player's abilities, on the player's car: holds the selection, fires it on the fire gesture
// when one is held and its cooldown has run out, and runs the eight effects. Firing triggers the
// named event of the ability (EventManager), under which the effect listens; the police cars
// hear "InvisibleAbility" there too. The shield, the turret and the spent ability are announced
// through AbilityEvents and onConsumedAbility.
class SpecialAbility : public engine::ComponentOf<SpecialAbility> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<SpecialAbilityItem*> onConsumedAbility;

  static constexpr float kInvisibleSeconds = 4.0f;
  static constexpr float kSlowMoScale = 0.65f;
  static constexpr float kSlowMoSeconds = 2.0f;
  static constexpr float kBoostSpeed = 10.0f;
  static constexpr float kShieldSeconds = 8.0f;
  static constexpr float kShieldBlinkFrom = 7.0f;
  static constexpr float kDropBehind = 2.0f;
  // A cooldown left below this is over: the countdown adds up frame times, which can fall short
  // of a whole step by a rounding and would hold the ability back for another step.
  static constexpr float kCooldownRounding = 1e-3f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnSelectAbility(SpecialAbilityItem* abilityItem);
  // The fire gesture: the selected ability, when one is held and its cooldown has run out.
  void Fire();
  // Runs the selected ability without any check.
  void FireAbility();

  void Invisible();
  void SlowMo();
  void Boost();
  void Bomb();
  void Oil();
  void RoadSpike();
  void Shield();
  void Turret();

  bool shieldUp() const { return m_ShieldUp; }
  // Whether the shield of the player's car in play is up, for police cars that arrive while it
  // is: they must treat the car as invincible too.
  static bool IsShieldUpOnCarInPlay();

  SpecialAbilityItem* selectedSpecialAbility = nullptr;
  float timeBetweenCalcCooldownTimers = 1.0f;
  float timerRecalcAbilityCooldown = 0.0f;
  float timeSinceLastRecalc = 0.0f;

  std::string InvisibleAbilityName = "InvisibleAbility";
  std::string SlowMoAbilityName = "SlowMoAbility";
  std::string BoostAbilityName = "BoostAbility";
  std::string BombAbilityName = "BombAbility";
  std::string OilAbilityName = "OilAbility";
  std::string RoadSpikesAbilityName = "RoadSpikesAbility";
  std::string ShieldAbilityName = "ShieldAbility";
  std::string TurretAbilityName = "TurretAbility";
  // The shield's look: the body's colour while it is up, and a glow around the car (optional).
  engine::Color shieldColor = engine::Color::Red();
  engine::Ref<engine::GameObject> shieldGlow;

  // Seconds left before each ability can fire again; counted down in steps (below zero too).
  std::map<std::string, float, std::less<>> abilityCooldowns;

 private:
  // The round's near-miss bonus: a shield that spends nothing.
  void RoundManager_OnPlayerInvincible();
  void ListenToEffects();
  void StepCooldowns(float dt);
  // A copy of the selected item's effect template, `behind` units behind the car and `up`
  // above it, with the car's rotation; null (and logged) when the template cannot be had.
  engine::GameObject* SpawnEffect(float up);
  engine::Routine VisibleAfter(float seconds);
  engine::Routine NormalTimeAfter(float seconds);
  engine::Routine ShieldDownAfter(float seconds);
  engine::Routine BlinkAfter(float seconds);
  void ShowShieldLook(bool shown);

  engine::Ref<CarMovement> m_CarMovement;
  engine::Ref<CarModifier> m_CarModifier;
  engine::Ref<engine::Rigidbody> m_Rgb;
  engine::RoutineHandle m_ResetRoutine;
  engine::RoutineHandle m_BlinkRoutine;
  bool m_ShieldUp = false;
  int m_SlowMoRunning = 0;
};
