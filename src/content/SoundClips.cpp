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
// A tone gliding from `from` to `to` Hz over the clip, shaped by `wave`, fading in and out.
engine::AudioClipPtr Sweep(const char* name, float seconds, float from, float to, float volume,
                           float (*wave)(float)) {
  auto phase = std::make_shared<float>(0.0f);
  return Synth(name, seconds, [=](float t) {
    const float f = from + (to - from) * (t / seconds);
    *phase += f / kRate;
    const float envelope = std::fmin(1.0f, t * 40.0f) * std::fmin(1.0f, (seconds - t) * 8.0f);
    return volume * envelope * wave(*phase);
  });
}

float Sine(float phase) { return std::sin(kTau * phase); }

// The abilities' cues, each short and unlike the others, so that a player can hear what fired.
void AddAbilitySounds(SoundClips& c) {
  c.boost = Sweep("Sfx/Boost", 0.6f, 120.0f, 520.0f, 0.35f, Saw);
  c.shield = Synth("Sfx/Shield", 0.8f, [](float t) {
    // A bright chord that swells and shimmers.
    const float swell = std::fmin(1.0f, t * 6.0f) * std::exp(-t * 2.5f);
    const float shimmer = 1.0f + 0.3f * std::sin(kTau * 9.0f * t);
    return 0.25f * swell * shimmer *
           (std::sin(kTau * 523.25f * t) + std::sin(kTau * 659.25f * t) +
            std::sin(kTau * 783.99f * t));
  });
  c.invisible = Sweep("Sfx/Invisible", 0.7f, 900.0f, 200.0f, 0.3f, Sine);
  c.slowMo = Sweep("Sfx/SlowMo", 1.0f, 400.0f, 90.0f, 0.35f, Square);
  c.bombDrop = Synth("Sfx/BombDrop", 0.5f, [](float t) {
    // A falling whistle, then a thud.
    if (t < 0.3f) return 0.25f * std::sin(kTau * (1200.0f - 2000.0f * t) * t);
    const float u = t - 0.3f;
    return 0.6f * std::exp(-u * 18.0f) * std::sin(kTau * 60.0f * u);
  });
  c.oilSpill = Synth("Sfx/OilSpill", 0.6f, [](float t) {
    // Glugs: a low tone bubbling at 12 Hz.
    const float glug = 0.5f + 0.5f * std::sin(kTau * 12.0f * t);
    return 0.35f * std::exp(-t * 3.0f) * glug * std::sin(kTau * (140.0f + 60.0f * glug) * t);
  });
  c.spikes = Synth("Sfx/Spikes", 0.45f, [](float t) {
    // Three metallic clanks.
    const float u = std::fmod(t, 0.15f);
    return 0.3f * std::exp(-u * 30.0f) *
           (std::sin(kTau * 1760.0f * u) + 0.6f * std::sin(kTau * 2637.0f * u));
  });
  c.turret = Synth("Sfx/Turret", 0.4f, [](float t) {
    // The turret arming: a rising two-step click.
    const float f = t < 0.2f ? 330.0f : 660.0f;
    return 0.3f * std::exp(-std::fmod(t, 0.2f) * 15.0f) * Square(f * t);
  });
  c.turretShot = Burst("Sfx/TurretShot", 0.18f, 22.0f, 180.0f);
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
    c.uiPress = Synth("UiPress", 0.06f, [](float t) {
      return 0.35f * std::exp(-t * 60.0f) * std::sin(kTau * 1400.0f * t);
    });
    c.uiRollover = Synth("UiRollover", 0.03f, [](float t) {
      return 0.15f * std::exp(-t * 120.0f) * std::sin(kTau * 2600.0f * t);
    });
    AddAbilitySounds(c);
    // Prefabs and ability definitions name clips by these names.
    for (const engine::AudioClipPtr& clip :
         {c.engineLoop, c.siren, c.coin, c.gem, c.crash, c.explosion, c.menuMusic, c.uiPress,
          c.uiRollover, c.boost, c.shield, c.invisible, c.slowMo, c.bombDrop, c.oilSpill, c.spikes,
          c.turret, c.turretShot})
      engine::NamedAssets<engine::AudioClip>::Add(clip->name,
                                                  std::const_pointer_cast<engine::AudioClip>(clip));
    return c;
  }();
  return clips;
}

}  // namespace content
