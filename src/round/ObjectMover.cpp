#include "round/ObjectMover.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Transform.h"

void ObjectMover::DescribeFields(engine::FieldTable& fields) {
  fields.Add("explosionForce", &ObjectMover::explosionForce);
  fields.Add("m_Rgb", &ObjectMover::m_Rgb);
}

void ObjectMover::Awake() {
  if (!m_Rgb) m_Rgb = GetComponent<engine::Rigidbody>();
}

// An explosion from one unit behind, of unlimited reach: a push along the object's forward.
void ObjectMover::Start() {
  if (engine::Rigidbody* body = m_Rgb.Get())
    body->AddExplosionForce(explosionForce, transform().position() - transform().forward(), 0.0f,
                            0.0f, engine::ForceMode::Impulse);
}
