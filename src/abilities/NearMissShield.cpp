/*
 * Keeps a timed shield on the car and shows it in the body colour. Shield starts two independent
 * routines: DropAfter ends the protection and announces it, while BlinkAfter only paints.
 */
#include "abilities/NearMissShield.h"

#include "base/AbilityEvents.h"
#include "base/RoundEvents.h"
#include "car/CarModifier.h"
#include "car/Health.h"
#include "platform/gfx/Color.h"

void NearMissShield::Awake() { m_Modifier = GetComponent<CarModifier>(); }

void NearMissShield::OnEnable() {
  Listen(RoundEvents::onPlayerInvincible, &NearMissShield::RoundManager_OnPlayerInvincible);
}

void NearMissShield::OnDisable() {
  m_up = false;  // its routines end with it
}

bool NearMissShield::IsUpOnCarInPlay() {
  const engine::GameObject* car = Health::FindCarInPlay();
  const NearMissShield* shield = car ? car->GetComponent<NearMissShield>() : nullptr;
  return shield && shield->up();
}

void NearMissShield::RoundManager_OnPlayerInvincible() {
  if (Health::InPlay(&gameObject())) Shield();
}

void NearMissShield::Shield() {
  // The old timers must go first: a shield raised at 0 s and renewed at 5 s would otherwise drop
  // at 8 s instead of 13 s.
  if (m_Drop) StopRoutine(m_Drop);
  if (m_Blink) StopRoutine(m_Blink);
  m_Drop = StartRoutine(DropAfter(kDuration));
  m_Blink = StartRoutine(BlinkAfter(kBlinkFrom));
  m_up = true;
  AbilityEvents::OnPlayerInvincible.Raise(true);
  Paint(true);
}

engine::Routine NearMissShield::DropAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Forgets the finished routine, so the next Shield does not try to stop it.
  m_Drop = {};
  m_up = false;
  AbilityEvents::OnPlayerInvincible.Raise(false);
}

// Red and the body's own colour in turn through the last second; red for a tenth of a second
// after the shield has dropped.
engine::Routine NearMissShield::BlinkAfter(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // From 7 s the body is plain at 7.0, red at 7.2, plain at 7.4, red at 7.6, plain at 7.8, red at
  // 8.0 and plain from 8.1.
  for (int i = 0; i < 2; ++i) {
    Paint(false);
    co_await engine::WaitForSeconds(0.2f);
    Paint(true);
    co_await engine::WaitForSeconds(0.2f);
  }
  Paint(false);
  co_await engine::WaitForSeconds(0.2f);
  Paint(true);
  co_await engine::WaitForSeconds(0.1f);
  Paint(false);
  m_Blink = {};
}

void NearMissShield::Paint(bool red) {
  CarModifier* modifier = m_Modifier.Get();
  if (!modifier) return;
  if (red) {
    modifier->ChangeCarBodyColor(engine::Color::Red());
  } else {
    modifier->ChangeCarBodyColor();
  }
}
