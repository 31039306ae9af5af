/*
 * Holds the volumes and switches in one instance and keeps the settings store and the listeners in
 * step with it. Awake loads through the public setters, so listeners hear the starting values too,
 * and changes from the settings panel arrive by event and end in the same setters. When Instance()
 * gives nothing, a getter returns 1, while a setter still raises its event and stores the value.
 */
#include "services/SettingsManager.h"

#include "platform/device/Settings.h"
#include "services/SettingsUI.h"

void SettingsManager::Awake() {
  Service<SettingsManager>::Awake();
  // A further instance stops here; going on would load and announce the settings a second time.
  if (!IsTheInstance()) return;
  m_MusicVolume = m_EffectsVolume = 1.0f;
  m_TutorialEnabled = m_VibrationsOn = 1;
  using engine::Settings;
  // A missing key means full volume, and the setter writes that value back to the store.
  SetMusicVolume(Settings::HasKey(MusicVolumeKey) ? Settings::GetFloat(MusicVolumeKey) : 1.0f);
  SetEffectsVolume(Settings::HasKey(EffectsVolumeKey) ? Settings::GetFloat(EffectsVolumeKey)
                                                      : 1.0f);
  SetTutorialEnabled(1);
  SetVibrationsOn(Settings::HasKey(VibrationsOnKey) ? Settings::GetInt(VibrationsOnKey) : 1);
}

void SettingsManager::OnEnable() {
  Listen(SettingsUI::OnMusicVolumeChanged, &SettingsManager::MusicVolumeChangedInPanel);
  Listen(SettingsUI::OnEffectsVolumeChanged, &SettingsManager::EffectsVolumeChangedInPanel);
  Listen(SettingsUI::OnVibrationsOnChanged, &SettingsManager::VibrationsOnChangedInPanel);
}

float SettingsManager::MusicVolume() { return Instance() ? Instance()->m_MusicVolume : 1.0f; }
float SettingsManager::EffectsVolume() { return Instance() ? Instance()->m_EffectsVolume : 1.0f; }
int SettingsManager::TutorialEnabled() { return Instance() ? Instance()->m_TutorialEnabled : 1; }
int SettingsManager::VibrationsOn() { return Instance() ? Instance()->m_VibrationsOn : 1; }

void SettingsManager::SetMusicVolume(float volume) {
  // The field is written before the event is raised, so a listener that calls MusicVolume()
  // already gets the new value.
  if (SettingsManager* self = Instance()) self->m_MusicVolume = volume;
  OnMusicVolumeChanged.Raise(volume);
  engine::Settings::SetFloat(MusicVolumeKey, volume);
}

void SettingsManager::SetEffectsVolume(float volume) {
  if (SettingsManager* self = Instance()) self->m_EffectsVolume = volume;
  OnEffectsVolumeChanged.Raise(volume);
  engine::Settings::SetFloat(EffectsVolumeKey, volume);
}

void SettingsManager::SetTutorialEnabled(int enabled) {
  if (SettingsManager* self = Instance()) self->m_TutorialEnabled = enabled;
  OnTutorialEnabledChanged.Raise(enabled);
  engine::Settings::SetInt(TutorialEnabledKey, enabled);
}

// The number is kept as given; the settings panel shows its toggle as on only for exactly 1.
void SettingsManager::SetVibrationsOn(int on) {
  if (SettingsManager* self = Instance()) self->m_VibrationsOn = on;
  OnVibrationsOnChanged.Raise(on);
  engine::Settings::SetInt(VibrationsOnKey, on);
}

// Unmuting does not bring back earlier levels: music at 0.4 goes to 0 and then to 1, in the store
// as well.
void SettingsManager::SetMute(bool muted) {
  const float volume = muted ? 0.0f : 1.0f;
  SetMusicVolume(volume);
  SetEffectsVolume(volume);
}
