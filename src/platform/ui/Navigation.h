#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldTable.h"

namespace engine {

// How a control takes part in keyboard and gamepad navigation. A control without one is
// reached by the arrows and pressed by Return, Space or the pad's south button.
class Navigation : public ComponentOf<Navigation> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("isBack", &Navigation::isBack);
    fields.Add("skipFocus", &Navigation::skipFocus);
  }
  // Escape or the pad's east button presses it while its panel is the topmost one
  // (a dialog's cancel, a panel's DONE, the round's pause button).
  bool isBack = false;
  // The arrows never stop here (a control that only the back key or a pointer uses, so that
  // the arrow keys stay free for steering in a round).
  bool skipFocus = false;
};

}  // namespace engine
