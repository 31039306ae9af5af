#pragma once

#include "platform/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) around the centre.
class BoxCollider : public ComponentOf<BoxCollider, Collider> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  BoxCollider() = default;
  explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3(0.0f));

  const Vec3& size() const { return m_size; }
  void SetSize(const Vec3& size);

 protected:
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  float Volume(const Vec3& scale) const override;

 private:
  Vec3 m_size{1.0f};
};

}  // namespace engine
