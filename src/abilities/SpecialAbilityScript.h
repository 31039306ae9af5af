#pragma once

#include "base/SpecialAbilityItem.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

// An ability pickup hovering over the arena: the player's car driving through it takes one of
// its ability. It bobs between 0.5 and 1 above the ground. Taken or swept away with the round, it
// leaves its particles behind.
class SpecialAbilityScript : public engine::ComponentOf<SpecialAbilityScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<SpecialAbilityItem*> onSpecialPickedUp;

  static constexpr float kRestHeight = 0.5f;
  static constexpr float kTopHeight = 5.0f;

  void SetSpecialAbilityItem(SpecialAbilityItem* item) { specialAbilityItem = item; }

  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  SpecialAbilityItem* specialAbilityItem = nullptr;
  engine::Ref<engine::GameObject> particlesTemplate;
  engine::AudioClipPtr pickupSoundClip;

 private:
  // Cleared with the round: the round manager removes it at the same time.
  void SweptAway();
  void Vanish();

  bool m_Taken = false;  // a car touching with two colliders takes it once
};
