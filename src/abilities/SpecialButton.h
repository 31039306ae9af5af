#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"
#include "services/ButtonSounds.h"

// A button of the ability bar that clicks when pressed and ticks when the pointer comes over it,
// except when the pointer comes back right after pressing it (no tick for a finger that lifts
// and lands again on the same slot).
class SpecialButton : public engine::ComponentOf<SpecialButton> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void Awake() override;
  void OnEnable() override;

  void OnClick();
  void OnPointerUp();
  void OnPointerEnter();
  void OnPointerExit();

  bool pointerWasUp = false;
  // The button's own audio source and its sound set, both on the same object; optional.
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<ButtonSounds> buttonSounds;
};
