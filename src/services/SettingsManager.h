#pragma once

#include <string_view>

#include "base/Accessors.h"
#include "platform/core/Event.h"

// The music volume, the effects volume and vibration for the whole process, kept in the
// settings store and announced on every change. Created on demand; survives scene loads.
class SettingsManager : public base::Service<SettingsManager> {
 public:
  static constexpr std::string_view kTypeName = "SettingsManager";
  static constexpr const char* MusicVolumeKey = "MusicVolume";
  static constexpr const char* EffectsVolumeKey = "EffectsVolume";
  static constexpr const char* TutorialEnabledKey = "TutorialEnabled";
  static constexpr const char* VibrationsOnKey = "VibrationsOn";

  static inline engine::Event<float> OnMusicVolumeChanged;
  static inline engine::Event<float> OnEffectsVolumeChanged;
  static inline engine::Event<int> OnTutorialEnabledChanged;
  static inline engine::Event<int> OnVibrationsOnChanged;

  // Each setter writes the field, raises its event, then stores the value under its key.
  static float MusicVolume();
  static void SetMusicVolume(float volume);
  static float EffectsVolume();
  static void SetEffectsVolume(float volume);
  static int TutorialEnabled();
  static void SetTutorialEnabled(int enabled);
  static int VibrationsOn();
  static void SetVibrationsOn(int on);
  // Both volumes to 0 (muted) or 1.
  static void SetMute(bool muted);

  void Awake() override;
  void OnEnable() override;

  float m_MusicVolume = 1.0f;
  float m_EffectsVolume = 1.0f;
  int m_TutorialEnabled = 1;
  int m_VibrationsOn = 1;

 private:
  void MusicVolumeChangedInPanel(float volume) { SetMusicVolume(volume); }
  void EffectsVolumeChangedInPanel(float volume) { SetEffectsVolume(volume); }
  void VibrationsOnChangedInPanel(int on) { SetVibrationsOn(on); }
};
