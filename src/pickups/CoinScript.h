#pragma once

#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

// A dropped coin or gem: falls, shows a landing marker until it lands, is pulled towards the
// player's car once landed and near, pays out on touch and removes itself after a while.
class CoinScript : public engine::ComponentOf<CoinScript> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<int, bool> onPickup;

  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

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
  float landingIndicatorHeight = 0.1f;  // the marker's height over the ground while it falls

 private:
  // Joins or leaves the camera rig's targets ("AddTarget", "RemoveTarget").
  void TellCameraRig(std::string_view message);

  engine::Ref<engine::GameObject> m_Car;
  engine::Ref<engine::GameObject> m_CameraRig;
  bool m_HasLanded = false;
  bool m_Taken = false;
};
