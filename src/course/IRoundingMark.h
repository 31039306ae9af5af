#pragma once

namespace engine {
struct Collision;
}

// A mark that its solid parts (ChildCollision) report their contacts to.
class IRoundingMark {
 public:
  virtual ~IRoundingMark() = default;
  virtual void ChildCollisionDetected(const engine::Collision& collision) = 0;
  virtual void Failed() = 0;
  // Counts the mark as passed. (Named apart from IObstacle::Success, the question.)
  virtual void Succeed() = 0;
  virtual int GetScore() const = 0;
};
