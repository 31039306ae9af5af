/*
 * Gives Bullet a box shape made from a full size and a scale; a size change goes through
 * ShapeChanged so that the world takes the collider in anew.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include "platform/core/FieldTable.h"
#include "platform/physics/BulletMath.h"

namespace engine {

void BoxCollider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("size", &BoxCollider::m_size);
}

namespace {
// Bullet keeps a collision margin inside the box; thin boxes need a thinner one.
constexpr float kMaxMargin = 0.04f;
constexpr float kMinExtent = 0.001f;
}  // namespace

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center) : m_size(size) { SetCenter(center); }

void BoxCollider::SetSize(const Vec3& size) {
  m_size = size;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  // Bullet wants half extents; abs allows for mirrored scales, and the floor keeps a flat box from
  // having no thickness.
  const Vec3 half = glm::max(glm::abs(m_size * scale) * 0.5f, Vec3(kMinExtent));
  auto shape = std::make_unique<btBoxShape>(bt::ToBt(half));
  // A thinnest half extent of 0.1 gives a margin of 0.025; from 0.16 up the cap of 0.04 holds.
  shape->setMargin(std::min(kMaxMargin, 0.25f * std::min({half.x, half.y, half.z})));
  return shape;
}

float BoxCollider::Volume(const Vec3& scale) const {
  const Vec3 s = glm::abs(m_size * scale);
  return s.x * s.y * s.z;
}

}  // namespace engine
