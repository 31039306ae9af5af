/*
 * Drives two audio sources from the state of the scene, frame by frame. Update measures the player
 * car's speed from its change of position and turns it into the engine's pitch, then turns the
 * distance of the nearest police car into the siren's volume. Keep starts or stops each source to
 * match. The car's position is stored in m_lastPosition before the police cars are measured
 * against it, so the order of the two halves matters.
 */
#include "services/ChaseSounds.h"

#include <algorithm>
#include <limits>

#include "base/Tags.h"
#include "car/Health.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "services/SettingsManager.h"

void ChaseSounds::DescribeFields(engine::FieldTable& fields) {
  fields.Add("engineSource", &ChaseSounds::engineSource);
  fields.Add("sirenSource", &ChaseSounds::sirenSource);
  fields.Add("idlePitch", &ChaseSounds::idlePitch);
  fields.Add("fullSpeedPitch", &ChaseSounds::fullSpeedPitch);
  fields.Add("fullSpeed", &ChaseSounds::fullSpeed);
  fields.Add("engineVolume", &ChaseSounds::engineVolume);
  fields.Add("sirenVolume", &ChaseSounds::sirenVolume);
  fields.Add("sirenNear", &ChaseSounds::sirenNear);
  fields.Add("sirenFar", &ChaseSounds::sirenFar);
}

// With the defaults, 15 units per second is half of fullSpeed and gives 0.7 + 0.5 * 0.9 = 1.15. A
// fullSpeed of zero or less skips the division and gives the full-speed pitch.
float ChaseSounds::PitchFor(float speed) const {
  return engine::Lerp(idlePitch, fullSpeedPitch, fullSpeed > 0 ? speed / fullSpeed : 1.0f);
}

// With the defaults, a distance of 33 gives 1 - 27 / 54 = 0.5. When sirenFar is not beyond
// sirenNear the fade becomes a step at sirenNear, which also keeps the divisor above zero.
float ChaseSounds::SirenLevelAt(float distance) const {
  if (sirenFar <= sirenNear) return distance <= sirenNear ? 1.0f : 0.0f;
  return 1.0f - engine::Clamp01((distance - sirenNear) / (sirenFar - sirenNear));
}

// Acts only on a change of state, so a source that already plays is not started again each frame.
void ChaseSounds::Keep(engine::AudioSource& source, bool audible) {
  if (audible && !source.mainPlaying()) {
    source.loop = true;
    source.Play();
  } else if (!audible && source.mainPlaying()) {
    source.Stop();
  }
}

void ChaseSounds::Update() {
  const engine::Engine& engine = engine::Engine::Current();
  // A wreck of the last round may still be in the scene, tagged before the car in play.
  const engine::GameObject* car = Health::FindPlayerCar();
  const bool driving = car && car->activeInHierarchy();
  const float effects = SettingsManager::EffectsVolume();

  if (driving) {
    const engine::Vec3 position = car->transform().position();
    // A speed needs two positions and a frame time above zero; otherwise the last speed is kept.
    if (m_hasLastPosition && engine::Time::deltaTime > 0)
      m_speed = glm::length(position - m_lastPosition) / engine::Time::deltaTime;
    m_lastPosition = position;
    m_hasLastPosition = true;
  } else {
    // Forgetting the position keeps the jump to the next car's place from being taken for speed.
    m_hasLastPosition = false;
    m_speed = 0.0f;
  }
  if (engine::AudioSource* e = engineSource.Get()) {
    e->pitch = PitchFor(m_speed);
    e->volume = engineVolume * effects;
    Keep(*e, driving);
  }

  // With no police car this stays at the largest float, for which SirenLevelAt gives 0.
  float nearest = std::numeric_limits<float>::max();
  if (driving) {
    engine.FindGameObjectsWithTag(Tags::COPCAR_TAG, m_cops);
    for (const engine::GameObject* cop : m_cops)
      nearest = std::min(nearest, glm::distance(cop->transform().position(), m_lastPosition));
  }
  if (engine::AudioSource* s = sirenSource.Get()) {
    const float level = driving ? SirenLevelAt(nearest) : 0.0f;
    s->volume = sirenVolume * level * effects;
    Keep(*s, level > 0.0f);
  }
}
