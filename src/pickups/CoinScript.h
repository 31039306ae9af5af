#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

class CameraControl;

// A dropped coin or gem: falls, shows a landing marker until it lands, is pulled towards the
// player's car once landed and near, pays out on touch and removes itself after a while.
class CoinScript : public engine::ComponentOf<CoinScript> {
 public:
  static inline engine::Event<int, bool> onPickup;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void RemapReferences(const engine::RefRemap& remap) override;

  // Leaves the camera's targets and removes the coin.
  void Delete();
  bool HasLanded() const { return m_HasLanded; }

  int m_Worth = 10;
  bool IsPremium = false;
  float pullDistance = 10.0f;
  float pullSpeed = 0.5f;
  float TimeAlive = 5.0f;
  engine::Ref<engine::GameObject> m_LandingIndicator;
  engine::AudioClipPtr pickUpSound;
  bool m_AddToCamera = false;

 private:
  engine::Ref<engine::GameObject> m_Car;
  engine::Ref<CameraControl> m_CameraController;
  bool m_HasLanded = false;
  bool m_Taken = false;
};
