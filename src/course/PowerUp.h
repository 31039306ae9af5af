#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

enum class PowerUpState { InAttractMode = 0, IsCollected = 1, IsExpiring = 2 };

// A pickup of the drift course: the player's car drives into it, it shows its effect and issues
// its payload, and once it expires it is removed a while later. Collected at most once.
class PowerUp : public engine::ComponentOf<PowerUp> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr double kRemovalDelay = 10.0;
  // The car touched a power-up (its transform's object), before it is collected.
  static inline engine::Event<engine::GameObject*> onPowerUpDespawn;

  void OnTriggerEnter(engine::Collider& other) override;
  void Collect(engine::GameObject* collector);
  void Expire();

  std::string PlayerTag = "Car";
  std::string powerUpName, powerUpExplanation, powerUpQuote;
  bool expiresImmediately = false;
  bool IsAttachment = false;
  engine::Ref<engine::GameObject> specialEffect;
  engine::AudioClipPtr soundEffect;

  PowerUpState powerUpState = PowerUpState::InAttractMode;

 protected:
  virtual void Payload();
  virtual void OnExpiring() {}
  // No longer drawn, and its trigger no longer touched.
  void Hide();
  // Counts `duration` down while collected and expires when it drops below 0.
  void CountDown(float& duration);

 private:
  void Effect();
};
