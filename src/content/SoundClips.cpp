#include "content/SoundClips.h"

#include <cmath>
#include <functional>
#include <memory>

#include "platform/core/FieldTable.h"
#include "platform/core/Random.h"

namespace content {

namespace {
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

// A clip of `seconds` whose sample at time t is `wave(t)`, clamped to [-1, 1].
engine::AudioClipPtr Synth(const char* name, float seconds,
                           const std::function<float(float)>& wave) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  const int n = static_cast<int>(seconds * kRate);
  clip->samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    clip->samples[static_cast<size_t>(i)] = std::fmax(-1.0f, std::fmin(1.0f, wave(t)));
  }
  return clip;
}

float Square(float phase) { return std::fmod(phase, 1.0f) < 0.5f ? 1.0f : -1.0f; }
float Saw(float phase) { return 2.0f * std::fmod(phase, 1.0f) - 1.0f; }

// Noise with a decaying envelope: crashes and explosions.
engine::AudioClipPtr Burst(const char* name, float seconds, float decay, float rumbleHz) {
  auto noise = std::make_shared<engine::Random>(0xb00);
  auto low = std::make_shared<float>(0.0f);
  return Synth(name, seconds, [=](float t) {
    *low += 0.08f * (noise->Range(-1.0f, 1.0f) - *low);  // a crude low-pass
    const float envelope = std::exp(-t * decay);
    return envelope * (0.7f * *low * 3.0f + 0.3f * std::sin(kTau * rumbleHz * t));
  });
}

// A pickup chime: two quick notes.
engine::AudioClipPtr Chime(const char* name, float first, float second) {
  return Synth(name, 0.3f, [=](float t) {
    const float f = t < 0.08f ? first : second;
    return 0.4f * std::exp(-t * 9.0f) * std::sin(kTau * f * t);
  });
}

// The menu loop: a bass line and an arpeggio over four bars of 120 bpm (8 seconds).
float MenuMusic(float t) {
  static const float bass[4] = {55.0f, 43.65f, 49.0f, 41.2f};
  static const float arp[4] = {220.0f, 261.63f, 329.63f, 392.0f};
  const int bar = static_cast<int>(t / 2.0f) % 4;
  const float beat = std::fmod(t, 0.5f);
  const float eighth = std::fmod(t, 0.25f);
  const int step = static_cast<int>(t / 0.25f) % 4;
  const float kick = std::exp(-beat * 30.0f) * std::sin(kTau * 50.0f * beat);
  const float b = 0.25f * Saw(bass[bar] * t) * (0.6f + 0.4f * std::exp(-beat * 6.0f));
  const float a =
      0.12f * Square(arp[step] * (bar == 1 ? 0.84f : 1.0f) * t) * std::exp(-eighth * 12.0f);
  return 0.5f * kick + b + a;
}
}  // namespace

const SoundClips& SoundClips::Get() {
  static const SoundClips clips = [] {
    SoundClips c;
    c.engineLoop = Synth("EngineLoop", 1.0f, [](float t) {
      // A low rumble that repeats seamlessly every second.
      return 0.3f * Saw(60.0f * t) + 0.15f * Square(30.0f * t) + 0.1f * std::sin(kTau * 120 * t);
    });
    auto phase = std::make_shared<float>(0.0f);
    c.siren = Synth("Siren", 2.0f, [phase](float t) {
      const float f = 700.0f + 250.0f * std::sin(kTau * 0.5f * t);
      *phase += f / kRate;
      return 0.3f * std::sin(kTau * *phase);
    });
    c.coin = Chime("Coin", 988.0f, 1319.0f);
    c.gem = Chime("Gem", 1319.0f, 1976.0f);
    c.crash = Burst("Crash", 0.5f, 9.0f, 90.0f);
    c.explosion = Burst("Explosion", 1.2f, 3.5f, 45.0f);
    c.menuMusic = Synth("MenuMusic", 8.0f, MenuMusic);
    // Prefabs name clips by these names.
    for (const engine::AudioClipPtr& clip :
         {c.engineLoop, c.siren, c.coin, c.gem, c.crash, c.explosion, c.menuMusic})
      engine::NamedAssets<engine::AudioClip>::Add(clip->name,
                                                  std::const_pointer_cast<engine::AudioClip>(clip));
    return c;
  }();
  return clips;
}

}  // namespace content
