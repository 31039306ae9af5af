#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

class AICarController;
class CarExplodeScript;
class CarMovement;
class CameraControl;

// What makes an AI car a police car: it reports a near miss when the player slips past, dies in
// crashes and drops coins or a gem, skids on oil, slows on spikes and removes itself when it has
// fallen out of the arena.
class CopCarScript final : public engine::ComponentOf<CopCarScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<> onPlayerNearMiss;
  static inline engine::Event<engine::GameObject*> onCopDestroyed;

  // Solid contacts with objects on this layer wreck a police car.
  static constexpr int kWreckingLayer = 12;

  CopCarScript();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool IsDead() const { return m_IsDead; }
  // Starts the delayed death with a wreck effect of the given force.
  void DIE(float force);
  // Dies now and drops the loot.
  void dieImmediate();
  // The shield's state.
  void SpecialAbility_OnPlayerInvincible(bool invincible) { playerInvincible = invincible; }

  int MinNumCoinsSpawn = 1;
  int MaxNumCoinsSpawn = 4;
  float PremiumProbability = 0.05f;
  float CoinDropProbability = 0.8f;
  engine::Ref<engine::GameObject> CoinTemplate;
  engine::Ref<engine::GameObject> PremiumTemplate;
  engine::Ref<engine::GameObject> ExplosionEffectTemplate;

  bool playerNearMissed = false;
  bool playerInvincible = false;
  bool runningEffect = false;
  float timeBetweenOutsideMapCounter = 0.0f;

 private:
  void Die();
  void SpawnCoinOrPrem();
  void RunWreckEffect(float force);
  engine::Routine DieIn(float seconds);
  engine::Routine EnableControllerAfter(float seconds);

  bool m_IsDead = false;
  bool m_Died = false;  // Die ran: a car is destroyed and drops its loot once
  engine::Ref<CarMovement> m_Movement;
  engine::Ref<AICarController> m_Controller;
  engine::Ref<CarExplodeScript> m_Explode;
  engine::Ref<CameraControl> m_Camera;
  engine::Random m_Random;
};
