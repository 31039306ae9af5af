#include "services/MuteSoundUI.h"

#include "services/SettingsManager.h"

void MuteSoundUI::OnEnable() {
  if (SettingsManager::EffectsVolume() == 0.0f && SettingsManager::MusicVolume() == 0.0f) {
    m_SoundOnToggle = true;
    SetUI(true);
  }
}

void MuteSoundUI::RemapReferences(const engine::RefRemap& remap) {
  remap(MutedIcon);
  remap(SoundOnIcon);
}

void MuteSoundUI::SetMute(bool muted) {
  m_SoundOnToggle = muted;
  SettingsManager::SetMute(muted);
  SetUI(muted);
}

void MuteSoundUI::SetUI(bool muted) {
  if (MutedIcon) MutedIcon->SetActive(muted);
  if (SoundOnIcon) SoundOnIcon->SetActive(!muted);
}

void MusicUI::OnEnable() {
  if (SettingsManager::MusicVolume() <= 0.0f) return;
  if (m_Animator) m_Animator->SetTrigger("show");
}
