#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// A bomb: homes in on the first object with `PullTowardsTag` that enters its trigger zone, goes
// off on a solid contact with one of `TargetTags` or after `bombTimer`, and is swept away when
// the round restarts or the game returns to the menu. Going off only removes the bomb: what it
// touched reacts to the contact with an "Explosive" by itself.
class Explosive : public engine::ComponentOf<Explosive> {
 public:
  static void DescribeFields(engine::FieldTable& fields);

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  // Removes the bomb.
  void GoOff();

  float bombTimer = 0.0f;  // 0 or less: never by itself
  float pullSpeed = 0.2f;  // units per frame, not scaled by the frame time
  engine::Ref<engine::GameObject> target;
  std::vector<std::string> TargetTags;
  std::string PullTowardsTag;

 private:
  engine::Routine GoOffAfter(float seconds);
};
