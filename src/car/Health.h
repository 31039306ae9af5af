#pragma once

#include <any>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

// Hit points of the player's car: the first solid hit wrecks it. Announces the death, leaves an
// explosion behind and removes the wreck after a delay.
class Health final : public engine::ComponentOf<Health> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<int> onHealthChange;  // for health read-outs; nothing raises it
  static inline engine::Event<> onPlayerDeath;
  static inline engine::Event<> onPlayerDestroy;

  // Reached through the message "ApplyDamage" with an int.
  void ApplyDamage(int dmg);
  void OnMessage(std::string_view name, const std::any& argument) override;
  void OnDestroy() override;

  bool IsDead() const { return health <= 0; }
  // Whether `car` is a player's car still in play: neither wrecked nor on its way out. A wreck
  // stays in the scene for DestroyTimerWhenDead, into the next round when the player is quick.
  static bool InPlay(const engine::GameObject* car);
  // The player's car in play (tagged "Car"), or null.
  static engine::GameObject* FindCarInPlay();
  // The car in play, else the first object tagged "Car" (a wreck, or a car without health).
  static engine::GameObject* FindPlayerCar();

  int health = 5;
  float DestroyTimerWhenDead = 3.0f;
  engine::Ref<engine::GameObject> ExplosionEffectTemplate;

 private:
  engine::Routine DestroyAfterDelay();
};
