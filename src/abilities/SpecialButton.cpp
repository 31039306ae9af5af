/*
 * Plays a sound when its button is clicked or rolled over, using components on the same object.
 * The flag pointerWasUp links the handlers: a release sets it, the next enter uses it up in
 * silence, and an exit clears it.
 */
#include "abilities/SpecialButton.h"

#include "platform/ui/Button.h"

void SpecialButton::DescribeFields(engine::FieldTable& fields) {
  fields.Add("pointerWasUp", &SpecialButton::pointerWasUp);
  fields.Add("audioSource", &SpecialButton::audioSource);
  fields.Add("buttonSounds", &SpecialButton::buttonSounds);
}

void SpecialButton::Awake() {
  audioSource = GetComponent<engine::AudioSource>();
  buttonSounds = GetComponent<ButtonSounds>();
}

void SpecialButton::OnEnable() {
  auto* button = GetComponent<engine::Button>();
  if (!button) return;
  Listen(button->onClick, &SpecialButton::OnClick);
  Listen(button->onPointerUp, &SpecialButton::OnPointerUp);
  Listen(button->onPointerEnter, &SpecialButton::OnPointerEnter);
  Listen(button->onPointerExit, &SpecialButton::OnPointerExit);
}

void SpecialButton::OnClick() {
  if (audioSource && buttonSounds) buttonSounds->PlayPressedSound();
}

void SpecialButton::OnPointerUp() { pointerWasUp = true; }

void SpecialButton::OnPointerEnter() {
  // Release then enter, with no exit between, is silent; release, exit, enter does play the
  // rollover sound.
  if (pointerWasUp) {
    pointerWasUp = false;
    return;
  }
  if (audioSource && buttonSounds) buttonSounds->PlayRolloverSound();
}

void SpecialButton::OnPointerExit() { pointerWasUp = false; }
