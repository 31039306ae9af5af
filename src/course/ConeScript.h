#pragma once

#include <string>
#include <vector>

#include "course/IRoundingMark.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class ObjectManager;

// A cone to drift around: staying in its zone long enough, or leaving it, counts as rounding
// it; hitting its body fails it. Its light shows while the car is in the zone. It reports with
// no IObstacle answers, so the course layouts do not place it.
class ConeScript : public engine::ComponentOf<ConeScript>, public IRoundingMark {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void ChildCollisionDetected(const engine::Collision& collision) override;
  void Failed() override;
  void Succeed() override;
  int GetScore() const override { return ConeScore; }

  float TimeAlive = 0.5f;
  float MaxTimeAlive = 2.0f;
  std::string CarTag = "Car";
  engine::Ref<engine::GameObject> light;  // shown while the car is in the zone
  int ConeScore = 0;
  float DistanceWeight = 100.0f;
  std::vector<int> ScoreThresholds;

  float startTime = 0.0f;
  float time = 0.0f;
  bool calculatingScore() const { return m_CalcScore; }

 private:
  engine::Routine AfterLeaving(bool wasCar);
  void SetLight(bool on);

  engine::Ref<ObjectManager> m_ObjectManager;
  bool m_CalcScore = false;
  int m_ScoreCounter = 0;
};
