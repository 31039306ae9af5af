#pragma once

#include "platform/core/Component.h"

// A control or read-out that belongs to a round in play (the pause button, the course's timer):
// hidden once the game-over panel opens, shown again when a round starts, restarts or
// continues. It keeps listening while hidden, since hiding disables it.
class RoundOnlyUI : public engine::ComponentOf<RoundOnlyUI> {
 public:
  static void DescribeFields(engine::FieldTable&) {}
  void Awake() override;

 private:
  void Hide();
  void Show();
};
