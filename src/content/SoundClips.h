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
  engine::AudioClipPtr uiPress;     // a slot of the ability bar pressed
  engine::AudioClipPtr uiRollover;  // the pointer over a slot
  // One per ability, played as it fires, and the roof turret's shot.
  engine::AudioClipPtr boost;
  engine::AudioClipPtr shield;
  engine::AudioClipPtr invisible;
  engine::AudioClipPtr slowMo;
  engine::AudioClipPtr bombDrop;
  engine::AudioClipPtr oilSpill;
  engine::AudioClipPtr spikes;
  engine::AudioClipPtr turret;
  engine::AudioClipPtr turretShot;

  static const SoundClips& Get();
};

}  // namespace content
