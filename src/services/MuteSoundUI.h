#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"

// The mute button: both volumes to 0, or both back to 1.
class MuteSoundUI : public engine::ComponentOf<MuteSoundUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;

  void ToogleMute() { SetMute(!m_SoundOnToggle); }
  void SetMute(bool muted);
  void SetUI(bool muted);

  engine::Ref<engine::GameObject> MutedIcon;
  engine::Ref<engine::GameObject> SoundOnIcon;
  bool m_SoundOnToggle = false;  // true: muted
};

// Plays the music animation when a screen opens while the music is audible.
class MusicUI : public engine::ComponentOf<MusicUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnEnable() override;
  engine::Ref<engine::Animator> m_Animator;
};
