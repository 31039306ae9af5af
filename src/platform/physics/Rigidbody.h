#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/GroundEmulation.h"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// How AddForce and AddTorque treat their argument.
enum class ForceMode {
  Force,          // continuous, in newtons: spread over the step, divided by the mass
  Acceleration,   // continuous, ignoring the mass
  Impulse,        // at once, divided by the mass
  VelocityChange  // at once, ignoring the mass
};

// Axes a body may not move along or turn about (world axes), as bit flags.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

// A simulated body. Its shape is made of the solid colliders on its object and on child objects
// that have no body of their own. It joins the world when enabled on an active object and leaves
// when disabled or removed. Setting its transform from a script moves it at once and keeps its
// velocity; after every step the simulated pose is written back to the transform.
class Rigidbody : public ComponentOf<Rigidbody>, public TransformObserver {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  Rigidbody();
  ~Rigidbody() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformSet() override;
  void OnAncestorSet() override { OnTransformSet(); }

  float mass() const { return m_mass; }
  void SetMass(float mass);
  // Unity-style damping: each step the velocity is multiplied by max(0, 1 - drag * dt).
  float drag() const { return m_drag; }
  void SetDrag(float drag);
  float angularDrag() const { return m_angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool useGravity() const { return m_useGravity; }
  void SetUseGravity(bool useGravity);
  // A kinematic body is moved only by its transform and pushes dynamic bodies without yielding.
  bool isKinematic() const { return m_isKinematic; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return m_constraints; }
  void SetConstraints(RigidbodyConstraints constraints);
  // Upright on flat ground, the body is held up by an emulated contact instead of Bullet's
  // (see GroundEmulation): for cars, which spend their lives on the ground.
  bool emulatesGroundContact() const { return m_emulateGroundContact; }
  void SetEmulateGroundContact(bool emulate) { m_emulateGroundContact = emulate; }

  Vec3 velocity() const;
  void SetVelocity(const Vec3& velocity);
  // Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& angularVelocity);

  // Centre of mass in the object's frame (unscaled); by default the volume-weighted centre of
  // the body's colliders.
  Vec3 centerOfMass() const { return m_centerOfMass; }
  void SetCenterOfMass(const Vec3& local);
  void ResetCenterOfMass();
  Vec3 worldCenterOfMass() const;

  Vec3 position() const;
  Quat rotation() const;
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  Vec3 GetPointVelocity(const Vec3& worldPoint) const;

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);
  // A push away from `center`, lowered by `upwardsModifier` to lift the body; the magnitude
  // falls off linearly from `force` at the centre to 0 at `radius`. Radius 0: full force at any
  // distance. Bodies farther than the radius are untouched.
  void AddExplosionForce(float force, const Vec3& center, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void Sleep();
  void WakeUp();

 private:
  friend class PhysicsWorld;
  friend class Collider;
  friend class GroundEmulation;

  // Rebuilds the Bullet shape and mass properties from the colliders; the world calls it
  // before a step when the body changed.
  void Rebuild();
  void CreateBody();
  void ApplyConstraints();
  void ApplyDamping(float dt);
  void ApplyGravity();
  void PlaceBodyAtTransform();
  // Records the layer the Bullet object is filtered with.
  void SetFilterLayer(int layer);
  void BeforeStep();
  void AfterStep();
  void KeepOnlyTwist();
  void WriteBackPose();

  float m_mass = 1.0f;
  float m_drag = 0.0f;
  float m_angularDrag = 0.05f;
  bool m_useGravity = true;
  bool m_isKinematic = false;
  RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
  bool m_centerOfMassSet = false;
  Vec3 m_centerOfMass{0.0f};
  bool m_emulateGroundContact = false;
  GroundSupport m_ground;

  PhysicsWorld* m_world = nullptr;  // set while enabled
  bool m_inBullet = false;
  // Its object is marked for removal: it stays in Bullet until the end of the frame but
  // touches nothing and is not written back.
  bool m_withdrawn = false;
  bool m_dirty = false;
  bool m_usesCompound = false;
  int m_layer = 0;  // the layer the Bullet object was filtered with
  // With two rotation axes frozen, the one left free (else -1); see ApplyConstraints.
  int m_freeRotationAxis = -1;
  Vec3 m_preStepVelocity{0.0f};
  Quat m_preStepRotation{1, 0, 0, 0};
  std::vector<Collider*> m_colliders;  // the shape's parts, in child-shape order
  // Colliders with Bullet objects of their own that follow this body: its triggers, and solid
  // parts that are going.
  std::vector<Collider*> m_followers;
  size_t m_slot = 0;     // in the world's list of bodies
  uint32_t m_joins = 0;  // times it joined Bullet (or had its pairs made anew)
  std::unique_ptr<btRigidBody> m_body;
  std::unique_ptr<btCompoundShape> m_compound;
  std::unique_ptr<btCollisionShape> m_emptyShape;
};

}  // namespace engine
