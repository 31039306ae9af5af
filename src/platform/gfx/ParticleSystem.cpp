/*
 * Simulates particles in one vector: Play makes room, resets the clock and emits the burst, then
 * Update hands the frame's time to Advance. Advance moves and ages the live particles, erases the
 * expired ones and, while m_emitting is set, emits what the rate has made due and handles the end
 * of the duration. Bursts and steady emission both go through Emit, which stops at maxParticles.
 * Clearing m_emitting ends only the spawning, so particles already flying are still advanced.
 */
#include "platform/gfx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

namespace engine {

void ParticleSystem::DescribeFields(engine::FieldTable& fields) {
  fields.Add("duration", &ParticleSystem::duration);
  fields.Add("loop", &ParticleSystem::loop);
  fields.Add("playOnAwake", &ParticleSystem::playOnAwake);
  fields.Add("burst", &ParticleSystem::burst);
  fields.Add("rate", &ParticleSystem::rate);
  fields.Add("startLifetime", &ParticleSystem::startLifetime);
  fields.Add("startSpeed", &ParticleSystem::startSpeed);
  fields.Add("startSize", &ParticleSystem::startSize);
  fields.Add("spread", &ParticleSystem::spread);
  fields.Add("gravity", &ParticleSystem::gravity);
  fields.Add("drag", &ParticleSystem::drag);
  fields.Add("startColor", &ParticleSystem::startColor);
  fields.Add("endColor", &ParticleSystem::endColor);
  fields.Add("maxParticles", &ParticleSystem::maxParticles);
}

void ParticleSystem::Start() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Room for the peak up front, so that emitting does not allocate from frame to frame; a
  // system that went before this one may have left it.
  SpareBuffers<Particle>::Take(m_particles, PeakCount());
  m_particles.reserve(PeakCount());
  m_emitting = true;
  m_time = 0.0f;
  m_emitCarry = 0.0f;
  Emit(burst);
}

void ParticleSystem::Clear() {
  m_emitting = false;
  m_particles.clear();
}

void ParticleSystem::Update() { Advance(Time::deltaTime); }

void ParticleSystem::Advance(float dt) {
  // The same for every particle: worked out once, not per particle (a store to a particle
  // could, as far as the compiler knows, change the system's fields).
  const float slowdown = std::max(0.0f, 1.0f - drag * dt);
  const float fall = gravity * dt;
  for (Particle& p : m_particles) {
    p.age += dt;
    p.velocity *= slowdown;
    p.velocity.y -= fall;
    p.position += p.velocity * dt;
  }
  // Erasing before emitting frees room under maxParticles for this frame's new particles, which
  // start at age 0 and first move in the next Advance.
  std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!m_emitting) return;
  m_time += dt;
  m_emitCarry += rate * dt;
  // Whole particles go out now and the fraction waits: at rate 20 and dt 0.03 the carry is 0.6 and
  // emits none, then 1.2 emits one and keeps 0.2.
  const int due = static_cast<int>(m_emitCarry);
  m_emitCarry -= static_cast<float>(due);
  Emit(due);
  if (m_time < duration) return;
  if (loop) {
    // Keeps the overshoot so that loops hold their rhythm: with duration 1, a time of 1.02 becomes
    // 0.02. The floor keeps the divisor above zero.
    m_time = std::fmod(m_time, std::max(duration, 1e-3f));
    Emit(burst);
  } else {
    m_emitting = false;
  }
}

size_t ParticleSystem::PeakCount() const {
  // Bursts overlap when particles outlive a loop: lifetime 2.5 and duration 1 give 1 + 3 = 4
  // bursts, so burst 10 and rate 4 make 40 + 10 + 1 = 51.
  const float bursts = loop ? 1.0f + std::ceil(startLifetime / std::max(duration, 1e-3f)) : 1.0f;
  const float peak =
      static_cast<float>(std::max(burst, 0)) * bursts + std::max(rate, 0.0f) * startLifetime + 1.0f;
  return std::min(maxParticles, static_cast<size_t>(peak));
}

void ParticleSystem::Emit(int count) {
  const Vec3 origin = transform().position();
  const Quat rotation = transform().rotation();
  for (int i = 0; i < count && m_particles.size() < maxParticles; ++i) {
    const float tilt = m_random.Range(0.0f, spread) * kDegToRad;
    const float around = m_random.Range(0.0f, 360.0f) * kDegToRad;
    const Vec3 local(std::sin(tilt) * std::cos(around), std::cos(tilt),
                     std::sin(tilt) * std::sin(around));
    const float speed = startSpeed * m_random.Range(0.6f, 1.0f);
    m_particles.push_back({origin, rotation * local * speed, 0.0f,
                           startLifetime * m_random.Range(0.7f, 1.0f), startSize});
  }
}

}  // namespace engine
