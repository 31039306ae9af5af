#pragma once

#include "platform/core/Component.h"

// A turret shot: flies straight ahead and wrecks the first police car it passes through; it
// passes through the player's car and ends on anything else.
class Projectile : public engine::ComponentOf<Projectile> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

  float speed = 50.0f;  // units per second
  float explosionForce = 400000.0f;
  float radius = 10.0f;
  float lift = 2.0f;

 private:
  void Hit(engine::GameObject& cop);
  bool m_Spent = false;  // a shot wrecks one car, even when it meets two in one step
};
