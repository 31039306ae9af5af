#pragma once

#include <string>

#include "platform/core/Component.h"

// An early mark to drift around: logs when the car has stayed in its zone long enough and when
// it hits the mark. It reports nothing to the course builder.
class RoundingMark : public engine::ComponentOf<RoundingMark> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  float DriftTimeRequired = 0.5f;
  std::string CarTag = "Car";
  float startTime = 0.0f;
  float time = 0.0f;

 private:
  bool m_CarInside = false;
};
