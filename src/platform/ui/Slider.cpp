/*
 * Keeps the slider's value inside its range, with Set as the single path for changes made through
 * the setters.
 */
#include "platform/ui/Slider.h"

#include <cmath>
#include "platform/core/FieldTable.h"

namespace engine {

void Slider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("interactable", &Slider::interactable);
  fields.Add("wholeNumbers", &Slider::wholeNumbers);
  fields.Add("minValue", &Slider::m_min);
  fields.Add("maxValue", &Slider::m_max);
  fields.Add("value", &Slider::m_value);
}

void Slider::SetRange(float min, float max) {
  m_min = min;
  // A reversed range collapses to the minimum. Setting the value again then clamps it and notifies
  // if it moved.
  m_max = max < min ? min : max;
  SetValue(m_value);
}

float Slider::normalizedValue() const {
  return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f;
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;
  if (wholeNumbers) v = std::round(v);
  // Clamping follows rounding, so rounding cannot push the value outside the range.
  v = Clamp(v, m_min, m_max);
  if (v == m_value) return;
  m_value = v;
  if (notify) onValueChanged.Invoke(m_value);
}

}  // namespace engine
