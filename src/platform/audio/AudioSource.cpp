/*
 * Tracks playback as positions in seconds: one main clip plus a list of overlapping one-shots.
 * Update passes unscaled frame time to Advance, which moves them all and retires what has
 * finished. Enabling and disabling add the source to AudioWorld and take it out.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/FieldTable.h"
#include "platform/core/Time.h"

namespace engine {

void AudioSource::DescribeFields(engine::FieldTable& fields) {
  fields.Add("clip", &AudioSource::clip);
  fields.Add("volume", &AudioSource::volume);
  fields.Add("pitch", &AudioSource::pitch);
  fields.Add("loop", &AudioSource::loop);
  fields.Add("playOnAwake", &AudioSource::playOnAwake);
  fields.Add("mute", &AudioSource::mute);
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  if (!clip) return;
  m_playing = true;
  m_position = 0.0;
  ++m_playId;
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
  if (!oneShot || oneShot->samples.empty()) return;
  m_oneShots.push_back({std::move(oneShot), volumeScale, 0.0, m_nextOneShotId++});
}

void AudioSource::Stop() {
  m_playing = false;
  m_position = 0.0;
  m_oneShots.clear();
}

void AudioSource::OnDisable() {
  // Positions are dropped, not paused, so enabling the source again does not resume the sound.
  Stop();
  AudioWorld::Current().Remove(*this);
}

void AudioSource::Update() { Advance(Time::unscaledDeltaTime); }

void AudioSource::Advance(double seconds) {
  // A negative pitch counts as 0 and holds every voice where it is.
  const double step = seconds * std::max(0.0f, pitch);
  if (m_playing) {
    const double length = clip ? clip->length() : 0.0;
    m_position += step;
    // Catches a clip unset or empty during play, and keeps a zero length away from fmod.
    if (length <= 0.0) {
      m_playing = false;
    } else if (m_position >= length) {
      if (loop) {
        // Keeps the overshoot: 2.05 seconds into a 2-second clip becomes 0.05.
        m_position = std::fmod(m_position, length);
      } else {
        m_playing = false;
        m_position = 0.0;
      }
    }
  }
  for (Voice& v : m_oneShots) v.position += step;
  std::erase_if(m_oneShots, [](const Voice& v) { return v.position >= v.clip->length(); });
}

}  // namespace engine
