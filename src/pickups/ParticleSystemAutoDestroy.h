#pragma once

#include "platform/core/Component.h"
#include "platform/gfx/ParticleSystem.h"

// Removes a one-off particle effect once it has finished, looking every
// `TimeBetweenAliveChecks` seconds (or every run of the effect, with
// `m_UseDurationTimeAsAliveCheck`).
class ParticleSystemAutoDestroy : public engine::ComponentOf<ParticleSystemAutoDestroy> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Awake() override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::ParticleSystem> particleSystem;  // the object's own when not set
  bool m_UseDurationTimeAsAliveCheck = false;
  float TimeBetweenAliveChecks = 1.0f;
  float m_Timer = 0.0f;
};
