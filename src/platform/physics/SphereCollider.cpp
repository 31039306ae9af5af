/*
 * Builds a Bullet sphere and computes its volume, both from the radius times the largest scale
 * axis.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include "platform/core/FieldTable.h"

namespace engine {

void SphereCollider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("radius", &SphereCollider::m_radius);
}

namespace {
float MaxAxis(const Vec3& scale) {
  // Mirrored scales count by size: (1, -3, 2) gives 3.
  const Vec3 s = glm::abs(scale);
  return std::max({s.x, s.y, s.z});
}
}  // namespace

SphereCollider::SphereCollider(float radius, const Vec3& center) : m_radius(radius) {
  SetCenter(center);
}

void SphereCollider::SetRadius(float radius) {
  m_radius = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  // Keeps the shape's radius positive when the radius or scale is zero; Volume has no such floor
  // and gives 0.
  return std::make_unique<btSphereShape>(std::max(0.001f, m_radius * MaxAxis(scale)));
}

float SphereCollider::Volume(const Vec3& scale) const {
  const float r = m_radius * MaxAxis(scale);
  return 4.18879f * r * r * r;
}

}  // namespace engine
