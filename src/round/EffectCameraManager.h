#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

// Carries the effect camera (for recording the round) on the player's car: on each new car it
// moves to the car's "CameraPosition" and rides along; when the car goes it returns to its rest.
class EffectCameraManager : public engine::ComponentOf<EffectCameraManager> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void OnEnable() override;

  void CarInstantiator_CarInstantiated(engine::GameObject* car);
  void Health_OnPlayerDestroy();

  engine::Ref<engine::GameObject> effectCamera;
  engine::Ref<engine::GameObject> CameraParent;
};
