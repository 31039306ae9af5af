#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

// The settings panel: two volume sliders and a vibration toggle whose changes it announces, and
// four link buttons.
class SettingsUI : public engine::ComponentOf<SettingsUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  // Scene settings.
  engine::Ref<engine::GameObject> SettingsParent;
  engine::Ref<engine::Slider> musicSlider;
  engine::Ref<engine::Slider> effectSlider;
  engine::Ref<engine::Toggle> vibrationsToggle;
  // Link targets from the panel's content.
  std::string photoAppProfileAddress = "https://photos.example.com/profile";
  std::string socialProfileAddress = "https://social.example.com/";

  bool isLoaded = false;
  float musicVolume = 1.0f;
  float effectsVolume = 1.0f;
  int vibrationsOn = 1;

  static inline engine::Event<float> OnMusicVolumeChanged;
  static inline engine::Event<float> OnEffectsVolumeChanged;
  static inline engine::Event<int> OnVibrationsOnChanged;

  void OnEnable() override;
  void Start() override;

  void ChangeMusicVolume(float volume);
  void ChangeEffectsVolume(float volume);
  void ChangeVibrationsOn(bool on);
  void OpenSettings();
  void CloseSettings();
  void OpenPhotoAppProfile(const std::string& username);
  void OpenSocialProfile(const std::string& username);
  void OpenMusicLink(const std::string& url);
  void OpenWebLink(const std::string& url);

 private:
  void BindControls();
  // Copies the manager's values into the controls without announcing them as changes.
  void ShowStoredValues();
  void Draw();
};
