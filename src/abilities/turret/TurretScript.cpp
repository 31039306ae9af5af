/*
 * Turns a fire event into a timed burst: Fire refills the shot count and starts a routine that
 * counts down frame by frame and calls Shoot. The count and the countdown are members, so routines
 * that overlap draw on the same ones.
 */
#include "abilities/turret/TurretScript.h"

#include "base/AbilityEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "services/SoundManager.h"

void TurretScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("projectile", &TurretScript::projectile);
  fields.Add("projectileSpawnPoint", &TurretScript::projectileSpawnPoint);
  fields.Add("shootingSounds", &TurretScript::shootingSounds);
  fields.Add("fireRate", &TurretScript::fireRate);
  fields.Add("numberOfBursts", &TurretScript::numberOfBursts);
}

void TurretScript::Awake() {
  m_NumberOfBursts = numberOfBursts;
  timer = fireRate;
}

void TurretScript::OnEnable() { Listen(AbilityEvents::OnFireTurret, &TurretScript::Fire); }

void TurretScript::Fire() {
  // Refills instead of adding: firing again with 2 of 5 shots left makes 5, not 7.
  m_NumberOfBursts = numberOfBursts;
  StartRoutine(FireProjectiles());
}

engine::Routine TurretScript::FireProjectiles() {
  engine::Log::Info("<TurretScript>: FireProjectile()");
  while (m_NumberOfBursts > 0) {
    timer -= engine::Time::deltaTime;
    if (timer <= 0.0f) {
      Shoot();
      // Time past zero is dropped, so a routine shoots at most once a frame: with a rate of 0.2, a
      // 0.5 s frame still gives one shot.
      timer = fireRate;
      --m_NumberOfBursts;
    }
    co_await engine::NextFrame();
  }
  co_await engine::NextFrame();
}

void TurretScript::Shoot() {
  const engine::GameObject* muzzle = projectileSpawnPoint.Get();
  // The caller lowers the count even after this return, so a turret without its references logs an
  // error per shot and the burst still ends.
  if (!projectile || !muzzle) {
    engine::Log::Error("<TurretScript>: " + gameObject().name() +
                       " needs a projectile and a spawn point");
    return;
  }
  engine::Instantiate(*projectile, muzzle->transform().position(), muzzle->transform().rotation());
  if (SoundManager* sound = SoundManager::instance) sound->PlayShot(GetShootingSound());
}

engine::AudioClipPtr TurretScript::GetShootingSound() const {
  if (shootingSounds.empty()) return nullptr;
  const int count = static_cast<int>(shootingSounds.size());
  return shootingSounds[static_cast<size_t>(engine::Random::Global().Range(0, count))];
}
