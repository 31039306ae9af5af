/*
 * Sets both volumes through the settings manager and shows the icon that matches, while a second
 * component starts an animation if the music has any volume when it is enabled.
 */
#include "services/MuteSoundUI.h"

#include "platform/core/FieldTable.h"
#include "services/SettingsManager.h"

void MusicUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("m_Animator", &MusicUI::m_Animator);
}

void MuteSoundUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("MutedIcon", &MuteSoundUI::MutedIcon);
  fields.Add("SoundOnIcon", &MuteSoundUI::SoundOnIcon);
  fields.Add("m_SoundOnToggle", &MuteSoundUI::m_SoundOnToggle);
}

void MuteSoundUI::OnEnable() {
  // Both volumes must be exactly 0: music at 0 with effects at 0.5 does not count as muted.
  if (SettingsManager::EffectsVolume() == 0.0f && SettingsManager::MusicVolume() == 0.0f) {
    m_SoundOnToggle = true;
    SetUI(true);
  }
}

void MuteSoundUI::SetMute(bool muted) {
  m_SoundOnToggle = muted;
  SettingsManager::SetMute(muted);
  SetUI(muted);
}

// Touches only the icons, so OnEnable can use it without storing the volumes again.
void MuteSoundUI::SetUI(bool muted) {
  if (MutedIcon) MutedIcon->SetActive(muted);
  if (SoundOnIcon) SoundOnIcon->SetActive(!muted);
}

void MusicUI::OnEnable() {
  if (SettingsManager::MusicVolume() <= 0.0f) return;
  if (m_Animator) m_Animator->SetTrigger("show");
}
