#pragma once

#include "platform/core/Component.h"

namespace engine {
class ParticleSystem;
}

// The particle burst of a boost: plays on the message "BoostingEffect" for `activeTime` seconds.
class BoostEffect : public engine::ComponentOf<BoostEffect> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void Start() override;
  void OnMessage(std::string_view name, const std::any& argument) override;

  engine::Ref<engine::GameObject> boostEffect;
  float activeTime = 1.0f;

 private:
  engine::Routine PlayFor(float seconds);

  engine::Ref<engine::ParticleSystem> boostParticles;
};
