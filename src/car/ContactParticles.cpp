/*
 * Spawns a dust puff at the contact points of a collision and schedules its removal. Start looks
 * up the shared parent by name once, and OnCollisionEnter clones the template beneath it.
 */
#include "car/ContactParticles.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/gfx/ParticleSystem.h"

void ContactParticles::DescribeFields(engine::FieldTable& fields) {
  fields.Add("ParticleTemplate", &ContactParticles::ParticleTemplate);
}

void ContactParticles::Start() { parent = engine::Engine::Current().Find("DustParticlesParent"); }

void ContactParticles::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* dust = ParticleTemplate.Get();
  if (!dust) return;
  // Clamped to the size of contactPoints, which the copy below would otherwise overrun: 7 contacts
  // give 4 puffs, and none gives none.
  const size_t count = std::min(collision.contacts.size(), kMaxContacts);
  std::copy_n(collision.contacts.begin(), count, contactPoints.begin());
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* puff =
        engine::Instantiate(*dust, contactPoints[i].point, engine::Quat(1, 0, 0, 0), parent.Get());
    // A puff goes once its particles have faded, so crashes do not pile up objects.
    if (const auto* particles = puff->GetComponent<engine::ParticleSystem>())
      engine::Destroy(puff, particles->duration + particles->startLifetime);
  }
}
