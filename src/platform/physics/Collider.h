#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicMaterial.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A shape in the physics world. Under a Rigidbody (on its object or a child) a solid collider
// becomes part of that body's shape; without one it is static. A trigger never pushes: it
// follows its object each step and reports overlaps through OnTriggerEnter/Exit, with anything
// but another trigger.
class Collider : public Component, public TransformObserver {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  Collider();
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformSet() override;
  // A collider without a body goes with its object when something above it moves.
  void OnAncestorSet() override { OnTransformSet(); }

  // Offset of the shape in the object's own frame.
  const Vec3& center() const { return m_center; }
  void SetCenter(const Vec3& center);
  bool isTrigger() const { return m_isTrigger; }
  void SetIsTrigger(bool trigger);

  // The material shared with other colliders (null: the default material).
  const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return m_material; }
  void SetSharedMaterial(std::shared_ptr<PhysicMaterial> material);
  // This collider's own material: a private copy of the shared one, made on first use, so that
  // changing it affects no other collider.
  PhysicMaterial& material();
  bool hasPrivateMaterial() const { return m_materialIsPrivate; }
  // True: this collider keeps its own copy of the material it has, as copies of a collider with
  // a private material do.
  void SetPrivateMaterial(bool isPrivate);
  // The material in effect.
  const PhysicMaterial& effectiveMaterial() const { return *m_effectiveMaterial; }

  // Layers (a mask: bit n for layer n) whose colliders a trigger never meets, on top of the
  // collision matrix. Solid colliders meet what the matrix says.
  uint32_t excludeLayers() const { return m_excludeLayers; }
  void SetExcludeLayers(uint32_t layers);

  // A static box collider with a level top marked as flat ground: bodies that emulate their
  // ground contact stand on it without a Bullet contact (see GroundEmulation).
  bool flatGround() const { return m_flatGround; }
  void SetFlatGround(bool flat) { m_flatGround = flat; }

  // The body this collider belongs to or follows; null for a static collider.
  Rigidbody* attachedRigidbody() const { return m_attachedBody; }
  // What a contact with this collider touches: its body's object, else its own.
  GameObject& owner() const;
  // Stable order of colliders, used to sort contact pairs.
  uint32_t physicsId() const { return m_id; }

 protected:
  // The Bullet shape for the given absolute world scale, centred on the origin.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
  // Volume at that scale, to weigh colliders for a body's centre of mass.
  virtual float Volume(const Vec3& scale) const = 0;
  // Rebuilds the shape in the world after a change of size or kind.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class GroundEmulation;

  // Where the collider lives in the Bullet world.
  enum class Home { None, Compound, Standalone };

  void UpdateEffectiveMaterial();

  Vec3 m_center{0.0f};
  bool m_isTrigger = false;
  uint32_t m_excludeLayers = 0;
  bool m_flatGround = false;
  std::shared_ptr<PhysicMaterial> m_material;
  bool m_materialIsPrivate = false;
  // m_material, or the default material: read for every contact point of every step.
  const PhysicMaterial* m_effectiveMaterial = &PhysicMaterial::Default();
  uint32_t m_id;

  PhysicsWorld* m_world = nullptr;  // set while enabled
  Home m_home = Home::None;
  bool m_withdrawn = false;  // its object is marked for removal: no contacts, no triggers
  Rigidbody* m_attachedBody = nullptr;
  int m_layer = 0;          // the layer the standalone Bullet object was filtered with
  uint32_t m_placedAt = 0;  // the transform's pose change count when last placed
  size_t m_slot = 0;        // in the world's list of standalone colliders
  // Its range in the world's record of touches, and its place in the list of colliders that
  // have one.
  uint32_t m_touchFirst = 0, m_touchCount = 0, m_touchSlot = 0;
  std::unique_ptr<btCollisionShape> m_shape;
  std::unique_ptr<btCollisionObject> m_object;  // standalone colliders only
};

}  // namespace engine
