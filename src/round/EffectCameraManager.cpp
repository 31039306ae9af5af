/*
 * Hands one camera back and forth between two parents on two static events: a new player car takes
 * it, and a destroyed one gives it back to CameraParent. The camera is looked up by name once in
 * Awake, and both handlers do nothing without it.
 */
#include "round/EffectCameraManager.h"

#include "car/CarInstantiator.h"
#include "car/Health.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

void EffectCameraManager::DescribeFields(engine::FieldTable& fields) {
  fields.Add("effectCamera", &EffectCameraManager::effectCamera);
  fields.Add("CameraParent", &EffectCameraManager::CameraParent);
}

void EffectCameraManager::Awake() {
  effectCamera = engine::Engine::Current().Find("_EffectCamera");
}

void EffectCameraManager::OnEnable() {
  Listen(CarInstantiator::onCarInstantiated, &EffectCameraManager::CarInstantiator_CarInstantiated);
  Listen(Health::onPlayerDestroy, &EffectCameraManager::Health_OnPlayerDestroy);
}

// A car without a "CameraPosition" child leaves the camera where it is. The pose is copied before
// the camera becomes the car's child, so the ride starts from the mount.
void EffectCameraManager::CarInstantiator_CarInstantiated(engine::GameObject* car) {
  engine::GameObject* camera = effectCamera.Get();
  engine::GameObject* mount = car ? car->FindChild("CameraPosition") : nullptr;
  if (!camera || !mount) return;
  camera->transform().SetPositionAndRotation(mount->transform().position(),
                                             mount->transform().rotation());
  camera->SetParent(car, true);
}

// The car is going: the camera must not go with it. A wreck that leaves after the next car
// has taken the camera leaves it there.
void EffectCameraManager::Health_OnPlayerDestroy() {
  engine::GameObject* camera = effectCamera.Get();
  if (!camera || Health::InPlay(camera->parent())) return;
  camera->SetParent(CameraParent.Get(), true);
}
