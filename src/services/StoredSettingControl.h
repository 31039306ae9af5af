#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

// A switch of the settings panel kept under its own key in the settings store (1 on, 0 off).
// Each time it is shown it shows the stored value; a change is stored at once. The desktop
// and the game read these keys where they act on them (full screen, pause on focus loss,
// screen shake, colour-safe shapes).
class StoredSettingToggle : public engine::ComponentOf<StoredSettingToggle> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  std::string key;
  bool defaultOn = false;

  void OnEnable() override;
  void Store(bool on);
};

// A slider of the settings panel kept under its own key as a float within the slider's range.
class StoredSettingSlider : public engine::ComponentOf<StoredSettingSlider> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  std::string key;
  float defaultValue = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;

  void OnEnable() override;
  void Store(float value);
};
