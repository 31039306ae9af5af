/*
 * Switches between two shapes by a stored setting; a change made while the object is enabled shows
 * the next time it is enabled.
 */
#include "services/ColourSafeShape.h"

#include "platform/core/FieldTable.h"
#include "platform/device/PlayerOptions.h"
#include "platform/device/Settings.h"

void ColourSafeShape::DescribeFields(engine::FieldTable& fields) {
  fields.Add("safeShape", &ColourSafeShape::safeShape);
  fields.Add("usualShape", &ColourSafeShape::usualShape);
}

// A setting that was never stored counts as off, and any value other than 0 as on.
bool ColourSafeShape::IsOn() {
  return engine::Settings::GetInt(engine::PlayerOptions::kColourSafe, 0) != 0;
}

void ColourSafeShape::OnEnable() {
  const bool on = IsOn();
  if (engine::GameObject* shape = safeShape.Get()) shape->SetActive(on);
  if (engine::GameObject* shape = usualShape.Get()) shape->SetActive(!on);
}
