#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/SpareBuffers.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/RenderWorld.h"

namespace engine {

// A simple particle effect (dust, explosions, boost). Playing emits a burst and then `rate`
// particles a second for `duration` seconds (over and over when looping). Particles fly from
// the object's position in random directions within `spread` degrees of its up (+Y), slow down
// by `drag`, fall by `gravity`, and shrink and fade over their life. Stop() ends the emission;
// live particles finish their life, and the system is stopped once none is left.
// Runs on game time with its own random source, so effects never change gameplay's draws.
class ParticleSystem : public ComponentOf<ParticleSystem>, public RenderListed {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age;
    float lifetime;
    float size;
  };

  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;  // plays at its first frame, once its creator has set it up
  int burst = 10;
  float rate = 0.0f;
  float startLifetime = 1.0f;
  float startSpeed = 3.0f;
  float startSize = 0.5f;
  float spread = 60.0f;
  float gravity = 0.0f;
  float drag = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color(1, 1, 1, 0);
  size_t maxParticles = 256;

  void Play();
  void Stop() { m_emitting = false; }
  // Stops and removes the live particles at once.
  void Clear();

  bool isEmitting() const { return m_emitting; }
  bool isStopped() const { return !m_emitting && m_particles.empty(); }
  bool isPlaying() const { return !isStopped(); }
  size_t particleCount() const { return m_particles.size(); }
  const std::vector<Particle>& particles() const { return m_particles; }
  float time() const { return m_time; }

  // Its buffer is kept for the next system that plays.
  ~ParticleSystem() override { SpareBuffers<Particle>::Give(m_particles); }

  void OnEnable() override { RenderWorld::Current().particles.Add(*this); }
  void OnDisable() override { RenderWorld::Current().particles.Remove(*this); }
  void Start() override;
  void Update() override;

 private:
  // The most particles alive at once: the bursts and the steady rate over one lifetime.
  size_t PeakCount() const;
  void Emit(int count);
  void Advance(float dt);

  std::vector<Particle> m_particles;
  Random m_random{0x5eed};
  bool m_emitting = false;
  float m_time = 0.0f;
  float m_emitCarry = 0.0f;
};

}  // namespace engine
