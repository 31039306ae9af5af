/*
 * Runs an ability pickup until it vanishes. Update moves it up and down; contact with the player
 * or one of four round events ends it through Vanish, and m_Taken lets only the first of these
 * count. Only contact raises onSpecialPickedUp and plays the sound, so a sweep gives the player
 * nothing.
 */
#include "abilities/SpecialAbilityScript.h"

#include <algorithm>
#include <cmath>

#include "base/RoundEvents.h"
#include "base/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "services/SoundManager.h"

void SpecialAbilityScript::DescribeFields(engine::FieldTable& fields) {
  fields.Add("specialAbilityItem", &SpecialAbilityScript::specialAbilityItem);
  fields.Add("particlesTemplate", &SpecialAbilityScript::particlesTemplate);
  fields.Add("pickupSoundClip", &SpecialAbilityScript::pickupSoundClip);
}

void SpecialAbilityScript::OnEnable() {
  Listen(RoundEvents::startGame, &SpecialAbilityScript::SweptAway);
  Listen(RoundEvents::restartRound, &SpecialAbilityScript::SweptAway);
  Listen(RoundEvents::onMainMenu, &SpecialAbilityScript::SweptAway);
  Listen(RoundEvents::onGoToGarageFromGame, &SpecialAbilityScript::SweptAway);
}

void SpecialAbilityScript::Update() {
  engine::Vec3 position = transform().position();
  const auto t = static_cast<float>(engine::Time::timeSinceLevelLoad());
  // While the sine is under 0.5 the pickup rests at kRestHeight, about two thirds of each
  // 0.63-second cycle; at 10t = 1.57 the sine peaks and lifts it to 1.
  position.y = std::clamp(std::sin(10.0f * t), kRestHeight, kTopHeight);
  transform().SetPosition(position);
}

void SpecialAbilityScript::OnTriggerEnter(engine::Collider& other) {
  if (m_Taken || !other.owner().CompareTag(Tags::PLAYER_TAG)) return;
  // Set before the event, so nothing a listener does can lead to a second pickup or a sweep.
  m_Taken = true;
  onSpecialPickedUp.Raise(specialAbilityItem);
  if (SoundManager* sound = SoundManager::instance) sound->PlayShot(pickupSoundClip);
  Vanish();
}

void SpecialAbilityScript::SweptAway() {
  if (m_Taken) return;
  m_Taken = true;
  Vanish();
}

void SpecialAbilityScript::Vanish() {
  if (particlesTemplate)
    engine::Instantiate(*particlesTemplate, transform().position(), engine::Quat(1, 0, 0, 0));
  engine::Destroy(&gameObject());
}
