#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A sphere of `radius` around the centre (scaled by the largest axis of the object's scale).
class SphereCollider : public ComponentOf<SphereCollider, Collider> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  SphereCollider() = default;
  explicit SphereCollider(float radius, const Vec3& center = Vec3(0.0f));

  float radius() const { return m_radius; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  float Volume(const Vec3& scale) const override;

 private:
  float m_radius = 0.5f;
};

}  // namespace engine
