#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

// The sounds of the chase: the player's engine, whose pitch follows the car's speed, and the
// police sirens, louder the closer the nearest police car is. Both loop while there is something
// to hear and follow the effects volume.
class ChaseSounds : public engine::ComponentOf<ChaseSounds> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  engine::Ref<engine::AudioSource> engineSource;  // loops the engine clip
  engine::Ref<engine::AudioSource> sirenSource;   // loops the siren clip

  float idlePitch = 0.7f;
  float fullSpeedPitch = 1.6f;
  float fullSpeed = 30.0f;  // units per second heard at the full-speed pitch
  float engineVolume = 0.35f;
  float sirenVolume = 0.6f;
  float sirenNear = 6.0f;  // at or closer: full siren volume
  float sirenFar = 60.0f;  // at or farther: silent

  void Update() override;

  // The engine's pitch at a speed, and the siren's share of its volume at a distance.
  float PitchFor(float speed) const;
  float SirenLevelAt(float distance) const;

 private:
  void Keep(engine::AudioSource& source, bool audible);

  engine::Vec3 m_lastPosition{0.0f};
  bool m_hasLastPosition = false;
  float m_speed = 0.0f;
  std::vector<engine::GameObject*> m_cops;  // kept between frames: no allocation per frame
};
