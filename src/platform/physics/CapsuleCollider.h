/*
 * Declares a capsule collider whose radius, height and axis are kept unscaled; the scale comes in
 * only when the shape or the volume is asked for.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A capsule along one local axis (`direction` 0 = X, 1 = Y, 2 = Z); `height` includes both caps.
class CapsuleCollider : public ComponentOf<CapsuleCollider, Collider> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, int direction = 1, const Vec3& center = Vec3(0.0f));

  float radius() const { return m_radius; }
  void SetRadius(float radius);
  float height() const { return m_height; }
  void SetHeight(float height);
  int direction() const { return m_direction; }
  void SetDirection(int direction);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  float Volume(const Vec3& scale) const override;

 private:
  // At scale 1 the defaults give a cylinder part of length 1 between two caps of radius 0.5.
  float m_radius = 0.5f;
  float m_height = 2.0f;
  int m_direction = 1;
};

}  // namespace engine
