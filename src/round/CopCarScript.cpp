/*
 * Takes a police car from its spawn to its wreck. Contacts arrive through the collision and
 * trigger callbacks and lead either straight to dieImmediate or to the two-second wreck of DieIn,
 * which ends in dieImmediate as well. That method is the gate to Die and the loot, and m_Died
 * keeps it from running twice. Two static events carry near misses and deaths to RoundManager.
 */
#include "round/CopCarScript.h"

#include "abilities/SpecialAbility.h"
#include "base/AbilityEvents.h"
#include "base/Tags.h"
#include "car/AICarController.h"
#include "car/CarExplodeScript.h"
#include "car/CarMovement.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "round/CameraControl.h"

void CopCarScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("MinNumCoinsSpawn", &CopCarScript::MinNumCoinsSpawn);
  fields.Add("MaxNumCoinsSpawn", &CopCarScript::MaxNumCoinsSpawn);
  fields.Add("PremiumProbability", &CopCarScript::PremiumProbability);
  fields.Add("CoinDropProbability", &CopCarScript::CoinDropProbability);
  fields.Add("CoinTemplate", &CopCarScript::CoinTemplate);
  fields.Add("PremiumTemplate", &CopCarScript::PremiumTemplate);
  fields.Add("ExplosionEffectTemplate", &CopCarScript::ExplosionEffectTemplate);
}

namespace {
// The object a collider stands for: its body's object when it is part of a body.
}  // namespace

// Every instance, copies included, draws its own generator from the global one.
CopCarScript::CopCarScript() : m_Random(engine::Random::Global().NextUInt()) {}

void CopCarScript::Awake() {
  m_Movement = GetComponent<CarMovement>();
  m_Controller = GetComponent<AICarController>();
  m_Explode = GetComponent<CarExplodeScript>();
}

// A police car that arrives while the shield is up treats the car as shielded too, not only
// those that heard the shield go up.
void CopCarScript::OnEnable() {
  Listen(AbilityEvents::OnPlayerInvincible, &CopCarScript::SpecialAbility_OnPlayerInvincible);
  playerInvincible = SpecialAbility::IsShieldUpOnCarInPlay();
}

void CopCarScript::Start() {
  if (engine::GameObject* rig = engine::Engine::Current().Find("CameraRig"))
    m_Camera = rig->GetComponent<CameraControl>();
}

// Checks every 5 seconds whether the car has dropped below -10. Such a car is destroyed without
// Die, so it leaves no explosion, no loot and no onCopDestroyed.
void CopCarScript::Update() {
  timeBetweenOutsideMapCounter += engine::Time::deltaTime;
  if (timeBetweenOutsideMapCounter < 5.0f) return;
  timeBetweenOutsideMapCounter = 0.0f;
  if (transform().position().y < -10.0f) engine::Destroy(&gameObject());
}

// The flag goes up on the player's first exit and later exits are ignored. A wreck uses up the
// flag too, but raises nothing.
void CopCarScript::OnTriggerExit(engine::Collider& other) {
  if (playerNearMissed) return;
  if (!other.owner().CompareTag(Tags::PLAYER_TAG)) return;
  playerNearMissed = true;
  if (!m_IsDead) onPlayerNearMiss.Raise();
}

void CopCarScript::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject;
  if (!other) return;
  if (other->CompareTag(Tags::COPCAR_TAG) || other->CompareTag(Tags::EXPLOSIVE_TAG)) {
    dieImmediate();
    return;
  }
  // The player's touch counts only under the shield. The first wrecking contact starts the
  // two-second wreck, and a second one within that time ends it at once.
  const bool wrecking =
      other->layer() == kWreckingLayer || (other->CompareTag(Tags::PLAYER_TAG) && playerInvincible);
  if (!wrecking) return;
  if (!runningEffect) {
    RunWreckEffect(500000.0f);
    StartRoutine(DieIn(2.0f));
  } else {
    dieImmediate();
  }
}

void CopCarScript::OnTriggerEnter(engine::Collider& other) {
  const engine::GameObject& object = other.owner();
  if (object.CompareTag(Tags::OIL_TAG)) {
    // The controller rests for the same two seconds that the low friction lasts, so the car slides
    // instead of being driven.
    if (m_Controller) m_Controller->SetEnabled(false);
    if (m_Movement) m_Movement->SetFrictionForTime(0.2f, 2.0f);
    StartRoutine(EnableControllerAfter(2.0f));
  } else if (object.CompareTag(Tags::ROAD_SPIKES_TAG)) {
    if (m_Movement) StartRoutine(m_Movement->SetPowerAdjustmentForTime(3.0f));
  }
}

engine::Routine CopCarScript::EnableControllerAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  if (m_Controller) m_Controller->SetEnabled(true);
}

void CopCarScript::RunWreckEffect(float force) {
  if (m_Explode) m_Explode->RunEffect(force);
}

void CopCarScript::DIE(float force) {
  m_IsDead = true;
  RunWreckEffect(force);
  StartRoutine(DieIn(2.0f));
}

engine::Routine CopCarScript::DieIn(float seconds) {
  m_IsDead = true;
  runningEffect = true;
  co_await engine::WaitForSeconds(seconds);
  dieImmediate();
}

void CopCarScript::dieImmediate() {
  // A wreck can be hit again before DieIn wakes, so a second call is normal and must not raise the
  // event or drop loot again.
  if (m_Died) return;
  Die();
  SpawnCoinOrPrem();
}

void CopCarScript::Die() {
  m_IsDead = true;
  m_Died = true;
  if (CameraControl* camera = m_Camera.Get()) {
    camera->RemoveTarget(&gameObject());
    camera->Shake(0.4f, 0.2f);
  }
  // Raised before Destroy marks the car: RoundManager recounts the live police in its handler and
  // subtracts one for this car, so the order matters.
  onCopDestroyed.Raise(&gameObject());
  if (const engine::GameObject* effect = ExplosionEffectTemplate.Get())
    engine::Instantiate(*effect, transform().position(), engine::Quat(1, 0, 0, 0));
  engine::Destroy(&gameObject());
}

// The gem is drawn first and rules out coins. With the defaults that makes 5% gems, 0.95 * 0.8 =
// 76% coins and 19% nothing. Range leaves out its upper end, so 1 and 4 give one to three coins.
void CopCarScript::SpawnCoinOrPrem() {
  const engine::Vec3 position = transform().position();
  if (m_Random.Value() < PremiumProbability) {
    if (PremiumTemplate) engine::Instantiate(*PremiumTemplate, position, engine::Quat(1, 0, 0, 0));
    return;
  }
  if (m_Random.Value() >= CoinDropProbability || !CoinTemplate) return;
  const int n = m_Random.Range(MinNumCoinsSpawn, MaxNumCoinsSpawn);
  for (int i = 0; i < n; ++i)
    engine::Instantiate(*CoinTemplate, position + engine::Vec3(0, 0.5f, 0),
                        engine::Quat(1, 0, 0, 0));
}
