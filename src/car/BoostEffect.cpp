/*
 * Runs a particle system for a set time when the boost message arrives. Start has to come first,
 * since it finds the particle system and stops it; until one is found, the message does nothing.
 */
#include "car/BoostEffect.h"

#include "platform/core/FieldTable.h"
#include "platform/gfx/ParticleSystem.h"

void BoostEffect::DescribeFields(engine::FieldTable& fields) {
  fields.Add("boostEffect", &BoostEffect::boostEffect);
  fields.Add("activeTime", &BoostEffect::activeTime);
}

void BoostEffect::Start() {
  engine::GameObject* effect = boostEffect.Get();
  boostParticles = effect ? effect->GetComponent<engine::ParticleSystem>() : nullptr;
  if (engine::ParticleSystem* particles = boostParticles.Get()) particles->Stop();
}

void BoostEffect::OnMessage(std::string_view name, const std::any&) {
  if (name == "BoostingEffect" && boostParticles) StartRoutine(PlayFor(activeTime));
}

engine::Routine BoostEffect::PlayFor(float seconds) {
  if (engine::ParticleSystem* particles = boostParticles.Get()) particles->Play();
  co_await engine::WaitForSeconds(seconds);
  // Looked up again because the particle system may have been destroyed during the wait.
  if (engine::ParticleSystem* particles = boostParticles.Get()) particles->Stop();
}
