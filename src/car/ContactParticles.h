#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/physics/Collision.h"

// Dust where the car touches something: a copy of the particle template at each contact point
// (up to four per contact).
class ContactParticles : public engine::ComponentOf<ContactParticles> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr size_t kMaxContacts = 4;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

  engine::Ref<engine::GameObject> ParticleTemplate;

 private:
  engine::Ref<engine::GameObject> parent;
  std::array<engine::ContactPoint, kMaxContacts> contactPoints{};
};
