#pragma once

#include <any>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/gfx/Camera.h"

// The camera rig: glides towards the average position of its targets (the player's car first)
// and zooms its orthographic camera so that they all fit, ignoring targets far from the player.
// Shakes the view on crashes.
class CameraControl : public engine::ComponentOf<CameraControl> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  // The car spawner and the coins reach the rig by the messages "AddPlayer", "AddTarget" and
  // "RemoveTarget" with the object's transform.
  void OnMessage(std::string_view name, const std::any& argument) override;

  void AddPlayer(engine::GameObject* car);
  void AddTarget(engine::GameObject* obj);
  void RemoveTarget(engine::GameObject* obj);
  void InitTargets(const std::vector<engine::GameObject*>& objects);
  void SetStartPositionAndSize();
  void Shake(float duration, float magnitude);

  void Health_OnPlayerDeath() { Shake(0.4f, 0.2f); }
  void Health_OnPlayerDestroy();
  void CarInstantiator_CarInstantiated(engine::GameObject* car);

  const std::vector<engine::Ref<engine::GameObject>>& targets() const { return m_Targets; }
  engine::Vec3 desiredPosition() const { return m_DesiredPosition; }
  bool shaking() const { return lockShake; }
  engine::Camera* camera() const { return m_Camera.Get(); }
  // The orthographic size that frames the targets around the desired position.
  float FindRequiredSize() const;

  bool DynamicCamera = true;
  float m_DampTime = 0.2f;
  float m_ScreenEdgeBuffer = 4.0f;
  float m_MinSize = 6.5f;
  float MaxDistance = 10.0f;

 private:
  void FindAveragePosition();
  void Move(float dt);
  void Zoom(float dt);
  // Whether a target counts: active and within reach of the player's car.
  bool InReach(const engine::GameObject* target) const;
  engine::Routine ShakeRoutine(float duration, float magnitude);

  std::vector<engine::Ref<engine::GameObject>> m_Targets;
  engine::Ref<engine::Camera> m_Camera;
  float m_ZoomSpeed = 0.0f;
  engine::Vec3 m_MoveVelocity{0.0f};
  engine::Vec3 m_DesiredPosition{0.0f};
  bool lockShake = false;
  engine::Random m_Random{0x5ba4e};
};
