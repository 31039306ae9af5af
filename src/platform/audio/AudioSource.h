#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioWorld.h"
#include "platform/core/Component.h"

namespace engine {

// Plays clips. `Play` starts its clip from the beginning (looping if `loop`); `PlayOneShot`
// plays a clip once over whatever else plays, scaled by `volumeScale`; `Stop` ends both.
// Playback advances with real frame time (audio does not slow with the game's time scale) at
// `pitch` times the normal rate, so the position is the same headless and through a speaker;
// the desktop mixer reads it to mix.
class AudioSource : public ComponentOf<AudioSource>, public AudioListed {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  struct Voice {
    AudioClipPtr clip;
    float volumeScale;
    double position;  // seconds into the clip
    uint64_t id;      // tells one-shots apart from frame to frame
  };

  AudioClipPtr clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool playOnAwake = false;  // plays at its first frame, once its creator has set it up
  bool mute = false;

  void Play();
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
  void Stop();
  // True while the main clip or a one-shot is sounding.
  bool isPlaying() const { return m_playing || !m_oneShots.empty(); }
  // Seconds into the main clip.
  double time() const { return m_position; }
  // Counts starts of the main clip, so a mixer can tell a restart from a continuation.
  uint64_t playId() const { return m_playId; }
  const std::vector<Voice>& oneShots() const { return m_oneShots; }
  bool mainPlaying() const { return m_playing; }

  // Moves playback on by `seconds` of real time.
  void Advance(double seconds);

  void Start() override;
  void Update() override;
  void OnEnable() override { AudioWorld::Current().Add(*this); }
  void OnDisable() override;

 private:
  std::vector<Voice> m_oneShots;
  double m_position = 0.0;
  bool m_playing = false;
  uint64_t m_playId = 0;
  uint64_t m_nextOneShotId = 1;
};

}  // namespace engine
