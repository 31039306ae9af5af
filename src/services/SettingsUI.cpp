#include "services/SettingsUI.h"

#include "platform/core/FieldTable.h"
#include "platform/device/Links.h"
#include "services/SettingsManager.h"

void SettingsUI::DescribeFields(engine::FieldTable& fields) {
  fields.Add("SettingsParent", &SettingsUI::SettingsParent);
  fields.Add("musicSlider", &SettingsUI::musicSlider);
  fields.Add("effectSlider", &SettingsUI::effectSlider);
  fields.Add("vibrationsToggle", &SettingsUI::vibrationsToggle);
  fields.Add("photoAppProfileAddress", &SettingsUI::photoAppProfileAddress);
  fields.Add("socialProfileAddress", &SettingsUI::socialProfileAddress);
  fields.Add("isLoaded", &SettingsUI::isLoaded);
  fields.Add("musicVolume", &SettingsUI::musicVolume);
  fields.Add("effectsVolume", &SettingsUI::effectsVolume);
  fields.Add("vibrationsOn", &SettingsUI::vibrationsOn);
}

// The controls are usually assigned after the component is added, so Start binds them too;
// binding lets go of the earlier bindings first, so it never doubles.
void SettingsUI::OnEnable() { BindControls(); }

void SettingsUI::BindControls() {
  StopListening();
  if (auto* slider = musicSlider.Get())
    Listen(slider->onValueChanged, &SettingsUI::ChangeMusicVolume);
  if (auto* slider = effectSlider.Get())
    Listen(slider->onValueChanged, &SettingsUI::ChangeEffectsVolume);
  if (auto* toggle = vibrationsToggle.Get())
    Listen(toggle->onValueChanged, &SettingsUI::ChangeVibrationsOn);
}

void SettingsUI::Start() {
  BindControls();
  ShowStoredValues();
  isLoaded = true;
}

void SettingsUI::ShowStoredValues() {
  musicVolume = SettingsManager::MusicVolume();
  effectsVolume = SettingsManager::EffectsVolume();
  vibrationsOn = SettingsManager::VibrationsOn();
  const bool loaded = isLoaded;
  isLoaded = false;
  Draw();
  isLoaded = loaded;
}

// The change callbacks that fire while drawing find isLoaded false and do nothing.
void SettingsUI::Draw() {
  if (auto* slider = musicSlider.Get()) slider->SetValue(musicVolume);
  if (auto* slider = effectSlider.Get()) slider->SetValue(effectsVolume);
  if (auto* toggle = vibrationsToggle.Get()) toggle->SetIsOn(vibrationsOn == 1);
}

void SettingsUI::ChangeMusicVolume(float /*volume*/) {
  if (!isLoaded) return;
  if (auto* slider = musicSlider.Get()) musicVolume = slider->value();
  OnMusicVolumeChanged.Raise(musicVolume);
}

void SettingsUI::ChangeEffectsVolume(float volume) {
  if (!isLoaded) return;
  effectsVolume = volume;
  OnEffectsVolumeChanged.Raise(effectsVolume);
}

void SettingsUI::ChangeVibrationsOn(bool on) {
  if (!isLoaded) return;
  vibrationsOn = on ? 1 : 0;
  OnVibrationsOnChanged.Raise(vibrationsOn);
}

// The values may have changed while the panel was closed (the mute button sets both volumes),
// so the controls show the stored ones again.
void SettingsUI::OpenSettings() {
  if (auto* panel = SettingsParent.Get()) panel->SetActive(true);
  if (isLoaded) ShowStoredValues();
}

void SettingsUI::CloseSettings() {
  if (auto* panel = SettingsParent.Get()) panel->SetActive(false);
}

void SettingsUI::OpenPhotoAppProfile(const std::string& username) {
  engine::Links::Open(photoAppProfileAddress + "?username=" + engine::Links::Encode(username));
}

void SettingsUI::OpenSocialProfile(const std::string& username) {
  engine::Links::Open(socialProfileAddress + engine::Links::Encode(username));
}

void SettingsUI::OpenMusicLink(const std::string& url) { engine::Links::Open(url); }

void SettingsUI::OpenWebLink(const std::string& url) { engine::Links::Open(url); }
