#pragma once

#include "platform/audio/AudioClip.h"

namespace content {

// The game's sounds, synthesised once per process (no audio files ship with the game).
struct SoundClips {
  engine::AudioClipPtr engineLoop;
  engine::AudioClipPtr siren;
  engine::AudioClipPtr coin;
  engine::AudioClipPtr gem;
  engine::AudioClipPtr crash;
  engine::AudioClipPtr explosion;
  engine::AudioClipPtr menuMusic;

  static const SoundClips& Get();
};

}  // namespace content
