/*
 * Answers questions about a group of gates by asking each object's IObstacle component anew on
 * every call, so no result is stored here and a gate's latest state is what counts.
 */
#include "course/Sequence.h"

#include <algorithm>

#include "course/IObstacle.h"
#include "platform/core/Component.h"

IObstacle* Sequence::ObstacleOf(const engine::Ref<engine::GameObject>& object) {
  const engine::GameObject* o = object.Get();
  return o ? o->GetComponent<IObstacle>() : nullptr;
}

// A gate that has gone (removed by other means) answers as not passed and not attempted.
bool Sequence::PerfectSequence() const {
  return std::all_of(m_Obstacles.begin(), m_Obstacles.end(), [](const auto& o) {
    const IObstacle* obstacle = ObstacleOf(o);
    return obstacle && obstacle->Perfect();
  });
}

int Sequence::GetNumOfSuccesses() const {
  return static_cast<int>(std::count_if(m_Obstacles.begin(), m_Obstacles.end(), [](const auto& o) {
    const IObstacle* obstacle = ObstacleOf(o);
    return obstacle && obstacle->Success();
  }));
}

bool Sequence::Attempted() const {
  // all_of is true for an empty range, so without this check a course with no gates would count as
  // attempted.
  if (m_Obstacles.empty()) return false;
  return std::all_of(m_Obstacles.begin(), m_Obstacles.end(), [](const auto& o) {
    const IObstacle* obstacle = ObstacleOf(o);
    return obstacle && obstacle->Attempted();
  });
}
