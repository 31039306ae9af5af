/*
 * Counts down between looks at a particle effect and destroys the object at the first look that
 * finds the effect stopped.
 */
#include "pickups/ParticleSystemAutoDestroy.h"

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

void ParticleSystemAutoDestroy::DescribeFields(engine::FieldTable& fields) {
  fields.Add("particleSystem", &ParticleSystemAutoDestroy::particleSystem);
  fields.Add("m_UseDurationTimeAsAliveCheck",
             &ParticleSystemAutoDestroy::m_UseDurationTimeAsAliveCheck);
  fields.Add("TimeBetweenAliveChecks", &ParticleSystemAutoDestroy::TimeBetweenAliveChecks);
}

void ParticleSystemAutoDestroy::Awake() { m_Timer = TimeBetweenAliveChecks; }

void ParticleSystemAutoDestroy::Start() {
  if (!particleSystem) particleSystem = GetComponent<engine::ParticleSystem>();
  // Awake has already loaded the timer, so this changes the waits after the first: with a 5-second
  // effect and the default interval, checks come at about 1, 6 and 11 seconds.
  if (m_UseDurationTimeAsAliveCheck && particleSystem)
    TimeBetweenAliveChecks = particleSystem->duration;
}

void ParticleSystemAutoDestroy::Update() {
  m_Timer -= engine::Time::deltaTime;
  if (m_Timer > 0.0f) return;
  m_Timer = TimeBetweenAliveChecks;
  const engine::ParticleSystem* effect = particleSystem.Get();
  if (effect && effect->isStopped()) engine::Destroy(&gameObject());
}
