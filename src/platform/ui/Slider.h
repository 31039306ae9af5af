#pragma once

#include "platform/core/Component.h"
#include "platform/ui/ActionList.h"

namespace engine {

// A value between a minimum and a maximum, dragged by the player. Setting the value clamps it
// and reports a change to `onValueChanged`; so does narrowing the range past the value.
class Slider : public ComponentOf<Slider> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  bool interactable = true;
  bool wholeNumbers = false;
  ActionList<float> onValueChanged;

  float value() const { return m_value; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float minValue() const { return m_min; }
  float maxValue() const { return m_max; }
  void SetRange(float min, float max);
  // The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(m_min + (m_max - m_min) * Clamp01(t)); }

 private:
  void Set(float v, bool notify);

  float m_min = 0.0f;
  float m_max = 1.0f;
  float m_value = 0.0f;
};

}  // namespace engine
