/*
 * Takes a pickup through its states in one direction: a touch by the tagged object collects it,
 * collecting shows the effect and runs the virtual payload, and expiring schedules its
 * destruction. Subclasses extend the payload and the expiry hook, and drive the countdown from
 * their own updates.
 */
#include "course/PowerUp.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/gfx/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"

void PowerUp::DescribeFields(engine::FieldTable& fields) {
  fields.Add("PlayerTag", &PowerUp::PlayerTag);
  fields.Add("powerUpName", &PowerUp::powerUpName);
  fields.Add("powerUpExplanation", &PowerUp::powerUpExplanation);
  fields.Add("powerUpQuote", &PowerUp::powerUpQuote);
  fields.Add("expiresImmediately", &PowerUp::expiresImmediately);
  fields.Add("IsAttachment", &PowerUp::IsAttachment);
  fields.Add("specialEffect", &PowerUp::specialEffect);
  fields.Add("soundEffect", &PowerUp::soundEffect);
}

void PowerUp::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& toucher = other.owner();
  if (!toucher.CompareTag(PlayerTag)) return;
  onPowerUpDespawn.Raise(&gameObject());
  Collect(&toucher);
}

void PowerUp::Collect(engine::GameObject* collector) {
  if (!collector || !collector->CompareTag(PlayerTag)) return;
  if (powerUpState != PowerUpState::InAttractMode) return;
  // Set before the payload, which may expire the pickup at once; setting it afterwards would put
  // an expiring pickup back to collected.
  powerUpState = PowerUpState::IsCollected;
  Effect();
  Payload();
}

void PowerUp::Effect() {
  if (const engine::GameObject* effect = specialEffect.Get())
    engine::Instantiate(*effect, transform().position(), transform().rotation(), &gameObject());
}

void PowerUp::Payload() {
  engine::Log::Info("Power Up collected, issuing payload for: " + gameObject().name());
  if (expiresImmediately) Expire();
}

void PowerUp::Expire() {
  if (powerUpState == PowerUpState::IsExpiring) return;
  // Set before the hook, so a second call returns above and neither the hook nor the delayed
  // removal runs twice.
  powerUpState = PowerUpState::IsExpiring;
  OnExpiring();
  engine::Log::Info("Power Up has expired, removing after a delay for: " + gameObject().name());
  engine::Destroy(&gameObject(), kRemovalDelay);
}

void PowerUp::Hide() {
  for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>())
    r->SetEnabled(false);
  if (auto* trigger = GetComponent<engine::BoxCollider>()) trigger->SetEnabled(false);
}

// Uses up the caller's own field. With 3 s left and frames of 0.5 s, the sixth frame reaches
// exactly 0 and the seventh expires the pickup.
void PowerUp::CountDown(float& duration) {
  if (powerUpState != PowerUpState::IsCollected) return;
  duration -= engine::Time::deltaTime;
  if (duration < 0) Expire();
}
