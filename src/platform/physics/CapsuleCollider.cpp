/*
 * Builds Bullet capsules along a chosen local axis and computes their volume. CreateShape and
 * Volume both start from ScaleCapsule, so they agree on the scaled size. The setters store a value
 * and call ShapeChanged, which renews the collider in its world.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

namespace engine {

void CapsuleCollider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("radius", &CapsuleCollider::m_radius);
  fields.Add("height", &CapsuleCollider::m_height);
  fields.Add("direction", &CapsuleCollider::m_direction);
}

namespace {
// The radius scales with the larger of the two axes across the capsule, the height with its own.
struct Scaled {
  float radius;
  float height;
};
// With radius 0.5, height 2, direction 1 and scale (2, 1, 3), the radius becomes 1.5 and the
// height max(3, 2) = 3, which is a sphere. The height never falls below two radii, so the cylinder
// part is not negative.
Scaled ScaleCapsule(float radius, float height, int direction, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  const float across = direction == 0   ? std::max(s.y, s.z)
                       : direction == 1 ? std::max(s.x, s.z)
                                        : std::max(s.x, s.y);
  const float r = std::max(0.001f, radius * across);
  return {r, std::max(2.0f * r, height * s[direction])};
}
}  // namespace

CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const Vec3& center)
    : m_radius(radius), m_height(height) {
  // A direction out of range is refused, which leaves the default of 1.
  SetDirection(direction);
  SetCenter(center);
}

void CapsuleCollider::SetRadius(float radius) {
  m_radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  m_height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  // The direction indexes a Vec3 in ScaleCapsule, so a bad one is logged and the old one stays.
  if (direction < 0 || direction > 2) {
    Log::Error("CapsuleCollider: direction must be 0, 1 or 2, got " + std::to_string(direction));
    return;
  }
  m_direction = direction;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  const Scaled c = ScaleCapsule(m_radius, m_height, m_direction, scale);
  const float cylinder = c.height - 2.0f * c.radius;  // Bullet's height excludes the caps
  if (m_direction == 0) return std::make_unique<btCapsuleShapeX>(c.radius, cylinder);
  if (m_direction == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, cylinder);
  return std::make_unique<btCapsuleShape>(c.radius, cylinder);
}

// Cylinder plus the two caps, which together make one sphere; 4.18879 is 4/3 of pi.
float CapsuleCollider::Volume(const Vec3& scale) const {
  const Scaled c = ScaleCapsule(m_radius, m_height, m_direction, scale);
  const float r2 = c.radius * c.radius;
  return 3.14159265f * r2 * (c.height - 2.0f * c.radius) + 4.18879f * r2 * c.radius;
}

}  // namespace engine
