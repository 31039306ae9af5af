#include "services/StoredSettingControl.h"

#include "platform/core/GameObject.h"
#include "platform/device/Settings.h"

void StoredSettingToggle::OnEnable() {
  auto* toggle = GetComponent<engine::Toggle>();
  if (!toggle) return;
  toggle->SetIsOnWithoutNotify(engine::Settings::GetInt(key, defaultOn ? 1 : 0) != 0);
  Listen(toggle->onValueChanged, &StoredSettingToggle::Store);
}

void StoredSettingToggle::Store(bool on) { engine::Settings::SetInt(key, on ? 1 : 0); }

void StoredSettingSlider::OnEnable() {
  auto* slider = GetComponent<engine::Slider>();
  if (!slider) return;
  slider->SetRange(minValue, maxValue);
  slider->SetValueWithoutNotify(engine::Settings::GetFloat(key, defaultValue));
  Listen(slider->onValueChanged, &StoredSettingSlider::Store);
}

void StoredSettingSlider::Store(float value) { engine::Settings::SetFloat(key, value); }
