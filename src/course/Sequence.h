#pragma once

#include <vector>

#include "platform/core/GameObject.h"

class IObstacle;

// The gates on the course now, in layout order.
class Sequence {
 public:
  std::vector<engine::Ref<engine::GameObject>> m_Obstacles;

  // Every gate was passed perfectly (true for no gates).
  bool PerfectSequence() const;
  int GetNumOfSuccesses() const;
  // Every gate was passed or failed (false for no gates).
  bool Attempted() const;

  // The gate's answers, or null for an object that is gone or is no gate.
  static IObstacle* ObstacleOf(const engine::Ref<engine::GameObject>& object);
};
