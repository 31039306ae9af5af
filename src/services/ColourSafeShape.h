#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// In the colour-safe mode (setting "ColourSafe") an object shows a shape of its own beside its
// colours, so that police cars and the two kinds of pickup tell apart without colour: the
// safe shape is shown and the usual one, when given, hidden. Read when the object is enabled.
class ColourSafeShape : public engine::ComponentOf<ColourSafeShape> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  engine::Ref<engine::GameObject> safeShape;
  engine::Ref<engine::GameObject> usualShape;  // may be missing

  static bool IsOn();
  void OnEnable() override;
};
