#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace engine::desktop {

// Mixes every playing AudioSource of the scene to the sound card through SDL. Once a frame the
// main thread hands over what plays (clip, position, volume, pitch, loop), read from the sources
// listed in the AudioWorld; the audio thread keeps its own playback cursors so that the sound runs
// smoothly between frames, starting each voice where the model has it and following its volume and
// pitch.
class AudioMixer {
 public:
  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the default output; false (logged) when there is none: the game then runs silent.
  bool Open();
  // Takes this frame's voices from the scene.
  void Sync(const Engine& engine);
  void SetPaused(bool paused);
  bool isOpen() const { return m_device != 0; }
  // The voices taken at the last sync.
  size_t voiceCount();

 private:
  struct Voice {
    uint64_t key;  // the source and which of its sounds
    AudioClipPtr clip;
    double cursor;  // in clip samples
    float volume;
    float pitch;
    bool loop;
    bool live;  // seen in the last sync
  };

  static void Callback(void* self, Uint8* stream, int bytes);
  void Mix(float* out, int frames);

  SDL_AudioDeviceID m_device = 0;
  int m_rate = 48000;
  std::mutex m_mutex;
  std::vector<Voice> m_voices;
};

}  // namespace engine::desktop
