/*
 * Ties a toggle and a slider to the settings store. On being enabled, a control shows the stored
 * value, with its default as the fallback, and then listens for changes to write them back under
 * the same key. The value is set first and without notice, so showing a setting does not store it.
 */
#include "services/StoredSettingControl.h"

#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/device/Settings.h"

void StoredSettingSlider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("key", &StoredSettingSlider::key);
  fields.Add("defaultValue", &StoredSettingSlider::defaultValue);
  fields.Add("minValue", &StoredSettingSlider::minValue);
  fields.Add("maxValue", &StoredSettingSlider::maxValue);
}

void StoredSettingToggle::DescribeFields(engine::FieldTable& fields) {
  fields.Add("key", &StoredSettingToggle::key);
  fields.Add("defaultOn", &StoredSettingToggle::defaultOn);
}

void StoredSettingToggle::OnEnable() {
  auto* toggle = GetComponent<engine::Toggle>();
  if (!toggle) return;
  // Any stored number other than 0 counts as on.
  toggle->SetIsOnWithoutNotify(engine::Settings::GetInt(key, defaultOn ? 1 : 0) != 0);
  Listen(toggle->onValueChanged, &StoredSettingToggle::Store);
}

void StoredSettingToggle::Store(bool on) { engine::Settings::SetInt(key, on ? 1 : 0); }

void StoredSettingSlider::OnEnable() {
  auto* slider = GetComponent<engine::Slider>();
  if (!slider) return;
  // The range goes in first, so the value meets this setting's limits.
  slider->SetRange(minValue, maxValue);
  slider->SetValueWithoutNotify(engine::Settings::GetFloat(key, defaultValue));
  Listen(slider->onValueChanged, &StoredSettingSlider::Store);
}

void StoredSettingSlider::Store(float value) { engine::Settings::SetFloat(key, value); }
