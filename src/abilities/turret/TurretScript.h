#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// The roof turret: each firing shoots `numberOfBursts` projectiles from the muzzle, one every
// `fireRate` seconds. The countdown to the next shot is shared and never reset, so a firing's
// first shot comes `fireRate` after it, and a firing during another doubles the rate.
class TurretScript : public engine::ComponentOf<TurretScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override;

  void Fire();
  // A clip of `shootingSounds` picked at random; null when there is none.
  engine::AudioClipPtr GetShootingSound() const;

  engine::Ref<engine::GameObject> projectile;
  engine::Ref<engine::GameObject> projectileSpawnPoint;  // the muzzle
  std::vector<engine::AudioClipPtr> shootingSounds;
  float fireRate = 0.2f;
  int numberOfBursts = 5;
  int m_NumberOfBursts = 0;
  float timer = 0.0f;

 private:
  engine::Routine FireProjectiles();
  void Shoot();
};
