#pragma once

#include "car/CarController.h"
#include "platform/core/Math.h"

class Health;

// Steers a police car towards the player's car: it re-aims on every `updateFreq`-th frame and
// repeats its last turn in between. While the player is invisible it picks a random side on
// each re-aim.
class AICarController final : public engine::ComponentOf<AICarController, CarController> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr const char* INVISIBLE_EVENT = "InvisibleAbility";
  static constexpr const char* VISIBLE_EVENT = "PlayerVisible";

  void OnEnable() override;
  void Start() override;
  void Steer() override;

  void OnPlayerInvisible() { m_PlayerInvisible = true; }
  void OnPlayerVisible() { m_PlayerInvisible = false; }
  // Unsigned angle in degrees between the vectors; a random one while the player is invisible.
  float GetAngle(const engine::Vec3& v, const engine::Vec3& v2) const;

  bool playerInvisible() const { return m_PlayerInvisible; }
  engine::GameObject* target() const { return m_Target.Get(); }

  int updateFreq = 1;
  int lastSteer = 1;

 private:
  void FollowCarInPlay();
  bool TargetInPlay();

  int m_UpdateFreqCount = 0;
  engine::Ref<engine::GameObject> m_Target;
  // The target's health, looked up again only when the target changes or the health goes.
  engine::Ref<engine::GameObject> m_TargetHealthOf;
  engine::Ref<Health> m_TargetHealth;
  bool m_PlayerInvisible = false;
};
