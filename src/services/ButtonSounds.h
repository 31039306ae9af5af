/*
 * Plays one of two clips on a single audio source taken from the component's own object. Both
 * public play methods go through one private helper and share that source, so a later sound takes
 * the clip slot from an earlier one.
 */
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"

// The press and hover sounds of a button, on the audio source of its own object.
class ButtonSounds : public engine::ComponentOf<ButtonSounds> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("pressedSound", &ButtonSounds::pressedSound);
    fields.Add("rolloverSound", &ButtonSounds::rolloverSound);
    fields.Add("audioSource", &ButtonSounds::audioSource);
  }
  // The lookup overwrites the field, so a source assigned before Awake does not last.
  void Awake() override { audioSource = GetComponent<engine::AudioSource>(); }
  void PlayPressedSound() { Play(pressedSound); }
  void PlayRolloverSound() { Play(rolloverSound); }

  engine::AudioClipPtr pressedSound;
  engine::AudioClipPtr rolloverSound;
  engine::Ref<engine::AudioSource> audioSource;

 private:
  // Without a source or a clip the call does nothing, so a button may leave either sound unset.
  void Play(const engine::AudioClipPtr& clip) {
    if (!audioSource || !clip) return;
    audioSource->clip = clip;
    audioSource->Play();
  }
};
