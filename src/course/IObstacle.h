#pragma once

// What the course builder and the round timer ask of a mark laid out on the course.
class IObstacle {
 public:
  virtual ~IObstacle() = default;
  virtual bool Success() const = 0;  // passed
  virtual float GetCharge() const = 0;
  virtual int GetDiscreteCharge() const = 0;
  virtual bool Perfect() const = 0;
  virtual bool Attempted() const = 0;  // passed or failed
  virtual void SpawnCoins() = 0;
};
