/*
 * Plays the engine's audio sources through an SDL output device. Sync copies what the sources are
 * playing into a list of voices, and SDL's audio thread calls Callback, which has Mix add those
 * voices into a stereo float buffer. The mutex guards the list between the two. Open must succeed
 * first, as Sync does nothing without a device.
 */
#include "platform/desktop/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/core/Log.h"

namespace engine::desktop {

namespace {

// The lowest bit of `sound` tells the two kinds apart: main play 3 passes 6, one-shot 3 passes 7.
uint64_t VoiceKey(const AudioSource& source, uint64_t sound) {
  return (static_cast<uint64_t>(source.slotIndex()) << 40) ^
         (static_cast<uint64_t>(source.slotGeneration()) << 20) ^ sound;
}

}  // namespace

AudioMixer::~AudioMixer() {
  if (m_device) SDL_CloseAudioDevice(m_device);
}

bool AudioMixer::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("<AudioMixer>: no audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!m_device) {
    Log::Warning(std::string("<AudioMixer>: no audio output: ") + SDL_GetError());
    return false;
  }
  // The device may run at another rate than asked for. Mix divides by m_rate, so it is set before
  // the device, which opens paused, starts calling back.
  m_rate = have.freq;
  SDL_PauseAudioDevice(m_device, 0);
  return true;
}

void AudioMixer::SetPaused(bool paused) {
  if (m_device) SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void AudioMixer::Sync(const Engine& engine) {
  if (!m_device) return;
  std::lock_guard lock(m_mutex);
  // Voices not claimed again by a source during this pass are erased at the end.
  for (Voice& v : m_voices) v.live = false;
  auto keep = [&](uint64_t key, const AudioClipPtr& clip, double seconds, float volume, float pitch,
                  bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    for (Voice& v : m_voices) {
      // A voice already playing keeps its own cursor and takes only the new volume, pitch and
      // loop; setting the cursor from the source's time on each call would make audible jumps.
      if (v.key == key && v.clip == clip) {
        v.volume = volume;
        v.pitch = pitch;
        v.loop = loop;
        v.live = true;
        return;
      }
    }
    // The cursor counts samples of the clip: 1.5 seconds into a 44100 Hz clip starts at 66150.
    m_voices.push_back({key, clip, seconds * clip->sampleRate, volume, pitch, loop, true});
  };
  // No audio world: nothing was ever enabled to play.
  AudioWorld* world = engine.FindModule<AudioWorld>();
  for (const AudioSource* s : world ? world->sources() : std::span<AudioSource* const>{}) {
    // A muted source's voices are dropped; once unmuted, they join again at the time the source
    // has reached.
    if (s->mute) continue;
    if (s->mainPlaying())
      keep(VoiceKey(*s, s->playId() << 1), s->clip, s->time(), s->volume, s->pitch, s->loop);
    for (const AudioSource::Voice& shot : s->oneShots())
      keep(VoiceKey(*s, (shot.id << 1) | 1), shot.clip, shot.position, s->volume * shot.volumeScale,
           s->pitch, false);
  }
  std::erase_if(m_voices, [](const Voice& v) { return !v.live; });
}

size_t AudioMixer::voiceCount() {
  std::lock_guard lock(m_mutex);
  return m_voices.size();
}

void AudioMixer::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      bytes / static_cast<int>(2 * sizeof(float)));
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
  std::lock_guard lock(m_mutex);
  for (Voice& v : m_voices) {
    const auto& samples = v.clip->samples;
    const double length = static_cast<double>(samples.size());
    // Clip samples to advance per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz device
    // moves by 0.5, and the value between two samples is interpolated.
    const double step = std::max(0.0f, v.pitch) * v.clip->sampleRate / m_rate;
    for (int i = 0; i < frames && v.cursor < length; ++i) {
      const auto at = static_cast<size_t>(v.cursor);
      const float frac = static_cast<float>(v.cursor - static_cast<double>(at));
      // Past the last sample, a loop blends into its first one and other clips fade to silence.
      const float next = at + 1 < samples.size() ? samples[at + 1] : (v.loop ? samples[0] : 0.0f);
      const float sample = (samples[at] + (next - samples[at]) * frac) * v.volume;
      out[2 * i] += sample;
      out[2 * i + 1] += sample;
      v.cursor += step;
      // fmod keeps the fraction past the end, so the loop stays in time even when one step is
      // longer than the clip.
      if (v.loop && v.cursor >= length) v.cursor = std::fmod(v.cursor, length);
    }
  }
  // A soft limiter: many loud voices bend instead of clipping.
  for (int i = 0; i < frames * 2; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace engine::desktop
