#pragma once

#include "platform/core/Component.h"

namespace engine {
class FieldTable;
}

// Holds the police count of the round on this object at `count` (stress runs): while it is
// enabled the round manager beside it tops the police up to that many at once and its own
// police timers, chance spawns and head-on spawns stay quiet.
class PoliceHold : public engine::ComponentOf<PoliceHold> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  int count = 0;
};
