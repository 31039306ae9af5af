/*
 * Ties a game object's transform to one Bullet rigid body and turns Unity-style settings, forces
 * and force modes into Bullet's terms. Bullet keeps a body's origin at its centre of mass, so
 * poses are shifted by the rotated centre on the way in and shifted back on the way out. Mass,
 * kinematic state and centre of mass mark the body dirty in its world, and Rebuild then assembles
 * shape, inertia and flags and adds the body to Bullet. Around a step, BeforeStep must run first,
 * because AfterStep compares against the rotation it saved before writing the pose to the
 * transform.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SpareBuffers.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::DescribeFields(engine::FieldTable& fields) {
  fields.Add("mass", &Rigidbody::mass, &Rigidbody::SetMass);
  fields.Add("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
  fields.Add("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
  fields.Add("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
  fields.Add("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
  fields.Add("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
  // The centre of mass pair is bound to the members without a setter, so writing it marks nothing
  // dirty and Rebuild picks it up when it next runs. While the flag is false, Rebuild replaces the
  // stored centre with a computed one.
  fields.Add("centerOfMassSet", &Rigidbody::m_centerOfMassSet);
  fields.Add("centerOfMass", &Rigidbody::m_centerOfMass);
  fields.Add("emulateGroundContact", &Rigidbody::m_emulateGroundContact);
}

namespace {
// Bullet scales velocity by (1 - damping)^dt; this gives the Unity-style factor 1 - drag * dt.
float BulletDamping(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  const float keep = 1.0f - drag * dt;
  // A drag that would use up the whole velocity within one step becomes full damping. It also
  // keeps a negative base out of pow, which would give NaN.
  if (keep <= 0.0f) return 1.0f;
  // With drag 1 and dt 0.02, keep is 0.98 and the damping 1 - 0.98^50, about 0.636. Bullet then
  // scales by 0.364^0.02, which is 0.98 again.
  return 1.0f - std::pow(keep, 1.0f / dt);
}

btVector3 Factor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
  return btVector3(HasFlag(c, x) ? 0.0f : 1.0f, HasFlag(c, y) ? 0.0f : 1.0f,
                   HasFlag(c, z) ? 0.0f : 1.0f);
}

// A child shape closer than this to the body's frame is used without a compound around it.
constexpr float kSameFrame = 1e-5f;
}  // namespace

// The Bullet body exists from construction on, so the setters can write to it before it has joined
// a world.
Rigidbody::Rigidbody() {
  // Lists left by a body that went, so that joining does not allocate.
  SpareBuffers<Collider*>::Take(m_colliders);
  SpareBuffers<Collider*>::Take(m_followers);
  CreateBody();
}

void Rigidbody::CreateBody() {
  // Bullet keeps a raw pointer to the shape, so the empty shape must live as long as the body can
  // refer to it. Rebuild falls back on it when there are no colliders.
  m_emptyShape = std::make_unique<btEmptyShape>();
  // No motion state is given: poses go in and out through explicit calls. The inertia is that of a
  // solid unit cube, mass / 6 about each axis, until Rebuild has a real shape to compute it from.
  btRigidBody::btRigidBodyConstructionInfo info(m_mass, nullptr, m_emptyShape.get(),
                                                btVector3(1, 1, 1) * (m_mass / 6.0f));
  m_body = std::make_unique<btRigidBody>(info);
  m_body->setUserPointer(this);
  m_body->setUserIndex(PhysicsWorld::kBodyKind);
  // Without this flag Bullet would not call the contact-added callback for this body's contacts.
  m_body->setCollisionFlags(m_body->getCollisionFlags() |
                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  ApplyDamping(Time::fixedDeltaTime);
  ApplyConstraints();
}

Rigidbody::~Rigidbody() {
  // The qualified call names this class's version, since virtual dispatch no longer reaches a
  // derived class here. After an earlier OnDisable, m_world is null and this does nothing. It
  // comes before the collider lists are given away.
  Rigidbody::OnDisable();
  SpareBuffers<Collider*>::Give(m_colliders);
  SpareBuffers<Collider*>::Give(m_followers);
}

void Rigidbody::OnEnable() {
  // A non-null m_world is what the setters test before they mark the body dirty.
  m_world = &PhysicsWorld::Current();
  m_world->AddBody(*this);
}

void Rigidbody::OnDisable() {
  // Out of the world first, so that colliders left behind do not find this body again.
  if (PhysicsWorld* world = std::exchange(m_world, nullptr)) world->RemoveBody(*this);
}

void Rigidbody::OnTransformSet() {
  if (!m_inBullet) return;  // placed when it joins
  const Quat q = transform().rotation();
  const btTransform pose = bt::ToBt(transform().position() + q * m_centerOfMass, q);
  if (m_isKinematic) {
    // Bullet derives a kinematic body's velocity from the move during the next step.
    m_body->setWorldTransform(pose);
  } else {
    // Sets the interpolation transform too, so no stale pose survives; velocity is kept.
    m_body->setCenterOfMassTransform(pose);
  }
  m_body->activate(true);
  // Refreshes the bounds in the broadphase now, so a query made before the next step finds the
  // body at its new place.
  m_world->dynamicsWorld().updateSingleAabb(m_body.get());
}

// ---------------------------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(mass > 0.0f)) {
    Log::Error("Rigidbody: mass must be positive, got " + std::to_string(mass));
    return;
  }
  // Rescale now so impulses before the next rebuild already see the new mass.
  const btVector3 inertia = m_body->getLocalInertia() * (mass / m_mass);
  m_mass = mass;
  // A kinematic body has mass 0 in Bullet, so the new mass is only stored until Rebuild makes the
  // body dynamic. For a fixed shape inertia grows in proportion to mass: going from 2 to 6 triples
  // it.
  if (!m_isKinematic) m_body->setMassProps(mass, inertia);
  if (m_world) m_world->MarkDirty(*this);
}

void Rigidbody::SetDrag(float drag) {
  m_drag = std::max(0.0f, drag);
  // Damping depends on the step length as well as on the drag, so it is converted with the current
  // fixed step.
  ApplyDamping(Time::fixedDeltaTime);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  m_angularDrag = std::max(0.0f, angularDrag);
  ApplyDamping(Time::fixedDeltaTime);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  m_useGravity = useGravity;
  ApplyGravity();
  m_body->activate(true);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (m_isKinematic == kinematic) return;
  // The force and velocity methods obey the new state at once, while Bullet's flags and mass
  // follow in Rebuild.
  m_isKinematic = kinematic;
  if (m_world) m_world->MarkDirty(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  m_constraints = constraints;
  ApplyConstraints();
  m_body->activate(true);
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
  m_centerOfMassSet = true;
  m_centerOfMass = local;
  // The child shapes are placed relative to the centre of mass, so moving it takes a rebuild.
  if (m_world) m_world->MarkDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
  // The old centre stays in use until Rebuild computes the volume-weighted one.
  m_centerOfMassSet = false;
  if (m_world) m_world->MarkDirty(*this);
}

void Rigidbody::ApplyConstraints() {
  using C = RigidbodyConstraints;
  const btVector3 linear =
      Factor(m_constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
  btVector3 angular =
      Factor(m_constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
  // With zero angular factors a body resting on four contacts can stand on any one of them;
  // the solver loads the first, and friction there spins a sliding body (about 0.8 rad/s for a
  // pushed car with X and Z frozen). So with one axis left free the body keeps every axis in
  // the solver and loses the turn about the other two after each step instead.
  m_freeRotationAxis = -1;
  // The factors are exactly 0 or 1, so a sum of 1 means a single free axis. Freezing X and Z gives
  // (0, 1, 0) and free axis 1.
  if (angular.x() + angular.y() + angular.z() == 1.0f) {
    m_freeRotationAxis = angular.x() == 1.0f ? 0 : (angular.y() == 1.0f ? 1 : 2);
    angular = btVector3(1, 1, 1);
  }
  m_body->setLinearFactor(linear);
  m_body->setAngularFactor(angular);
  // The factors hold back later forces and impulses but not the velocity the body already has, so
  // its frozen parts are removed here.
  m_body->setLinearVelocity(m_body->getLinearVelocity() * linear);
  m_body->setAngularVelocity(m_body->getAngularVelocity() * angular);
  // With the saved rotation equal to the present one, KeepOnlyTwist sees no turn: it leaves the
  // pose as it is and only strips the spin about the two frozen axes.
  m_preStepRotation = bt::ToQuat(m_body->getCenterOfMassTransform().getRotation());
  if (m_freeRotationAxis >= 0) KeepOnlyTwist();
}

void Rigidbody::ApplyDamping(float dt) {
  m_body->setDamping(BulletDamping(m_drag, dt), BulletDamping(m_angularDrag, dt));
}

void Rigidbody::ApplyGravity() {
  int flags = m_body->getFlags();
  if (m_useGravity) {
    m_body->setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
    const btVector3 g = m_world ? m_world->dynamicsWorld().getGravity() : btVector3(0, -9.81f, 0);
    m_body->setGravity(g);
  } else {
    // The flag stops the world from assigning its gravity to this body. The zero is needed too,
    // because Bullet goes on applying whatever gravity the body has stored.
    m_body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
    m_body->setGravity(btVector3(0, 0, 0));
  }
}

// ---------------------------------------------------------------------------------- building

void Rigidbody::Rebuild() {
  // Needs m_world to be set and the body to be out of Bullet's world, since it ends by adding it.
  // Shape, mass, pose and filter word are all settled before that.
  m_dirty = false;
  const Vec3 bodyPosition = transform().position();
  const Quat toBody = glm::inverse(transform().rotation());

  // Each collider's pose in the body object's frame (unscaled), and its share of the volume.
  struct Part {
    Vec3 position;
    Quat rotation;
    float volume;
  };
  // Kept between rebuilds: a body changing its setup in the middle of play allocates nothing.
  static std::vector<Part> parts;
  // One list serves every body, so two rebuilds must not overlap. Entry i belongs to
  // m_colliders[i], which the shape building below relies on.
  parts.clear();
  Vec3 weighted(0.0f);
  float totalVolume = 0.0f;
  for (Collider* c : m_colliders) {
    const Transform& t = c->transform();
    // The small floor on the volume keeps totalVolume above zero for the division below, even if
    // every collider is flat.
    const Part part{toBody * (t.TransformPoint(c->center()) - bodyPosition), toBody * t.rotation(),
                    std::max(1e-6f, c->Volume(t.lossyScale()))};
    weighted += part.position * part.volume;
    totalVolume += part.volume;
    parts.push_back(part);
  }
  // Volumes 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3.
  if (!m_centerOfMassSet) m_centerOfMass = parts.empty() ? Vec3(0.0f) : weighted / totalVolume;

  btCollisionShape* shape = m_emptyShape.get();
  m_usesCompound = false;
  m_compound.reset();
  // A lone collider's shape can be used directly if it sits at the centre of mass unrotated. With
  // a computed centre the offset is zero wherever the collider is, so only its rotation decides.
  // The absolute value is there because q and -q are the same rotation.
  if (parts.size() == 1 && glm::length(parts[0].position - m_centerOfMass) < kSameFrame &&
      std::abs(parts[0].rotation.w) > 1.0f - kSameFrame) {
    shape = m_colliders[0]->m_shape.get();
  } else if (!parts.empty()) {
    m_compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    // Children are added in the order of m_colliders, so a child index is also an index into that
    // list.
    for (size_t i = 0; i < parts.size(); ++i)
      m_compound->addChildShape(bt::ToBt(parts[i].position - m_centerOfMass, parts[i].rotation),
                                m_colliders[i]->m_shape.get());
    shape = m_compound.get();
    m_usesCompound = true;
  }
  m_body->setCollisionShape(shape);

  btVector3 inertia = btVector3(1, 1, 1) * (m_mass / 6.0f);
  // The empty shape cannot compute an inertia, so it keeps the unit cube's.
  if (shape != m_emptyShape.get()) shape->calculateLocalInertia(m_mass, inertia);
  int flags = m_body->getCollisionFlags();
  if (m_isKinematic) {
    m_body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    m_body->setMassProps(0.0f, btVector3(0, 0, 0));
    m_body->setLinearVelocity(btVector3(0, 0, 0));
    m_body->setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body must not fall asleep, or Bullet would stop following its moves.
    m_body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    m_body->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    m_body->setMassProps(m_mass, inertia);
    // Forced, because setActivationState does not leave DISABLE_DEACTIVATION, which the body has
    // if it was kinematic before.
    m_body->forceActivationState(ACTIVE_TAG);
  }
  m_body->updateInertiaTensor();
  ApplyConstraints();
  PlaceBodyAtTransform();
  SetFilterLayer(gameObject().layer());
  // The groups are passed explicitly because Bullet would otherwise put a kinematic body in its
  // static group, which is masked against other static and kinematic ones. The layers are in the
  // filter word instead.
  m_world->dynamicsWorld().addRigidBody(m_body.get(), btBroadphaseProxy::DefaultFilter,
                                        btBroadphaseProxy::AllFilter);
  m_inBullet = true;
  // Lets a touch recorded under an earlier count be recognised as stale after the body has
  // rejoined.
  ++m_joins;
  ApplyGravity();  // after joining: the world sets gravity as it adds a body
  ApplyDamping(Time::fixedDeltaTime);
  m_body->activate(true);
}

void Rigidbody::SetFilterLayer(int layer) {
  m_layer = layer;
  // The word depends on m_isKinematic as well as on the layer. A dynamic body on layer 3 gets 3 *
  // 4 + 2 = 14.
  m_body->setUserIndex2(PhysicsWorld::FilterWord(layer, false, !m_isKinematic));
}

void Rigidbody::PlaceBodyAtTransform() {
  const Quat q = transform().rotation();
  m_body->setCenterOfMassTransform(bt::ToBt(transform().position() + q * m_centerOfMass, q));
}

void Rigidbody::BeforeStep() {
  // The solver changes the velocity during the step, so the one the body came in with is saved
  // here.
  m_preStepVelocity = velocity();
  if (m_freeRotationAxis >= 0)
    m_preStepRotation = bt::ToQuat(m_body->getCenterOfMassTransform().getRotation());
}

void Rigidbody::AfterStep() {
  // Must come before the write-back, or the transform would receive the turn that is about to be
  // discarded.
  if (m_freeRotationAxis >= 0) KeepOnlyTwist();
  WriteBackPose();
}

void Rigidbody::KeepOnlyTwist() {
  // Of the turn this step made, keep the part about the free world axis (its twist).
  Vec3 axis(0.0f);
  axis[m_freeRotationAxis] = 1.0f;
  btTransform pose = m_body->getCenterOfMassTransform();
  // The turn is taken in world axes, so that new rotation = turn * old rotation.
  const Quat turn = bt::ToQuat(pose.getRotation()) * glm::inverse(m_preStepRotation);
  // Projecting the vector part on the axis drops the rest. With Y free, a turn of w 0.8 and (0.36,
  // 0.48, 0) becomes w 0.8 and (0, 0.48, 0), which is then divided by its length, about 0.933.
  Quat twist(turn.w, axis * glm::dot(Vec3(turn.x, turn.y, turn.z), axis));
  const float length = glm::length(twist);
  // A half turn about a frozen axis leaves nothing to normalise and counts as no turn.
  twist = length > 1e-9f ? twist / length : Quat(1, 0, 0, 0);
  pose.setRotation(bt::ToBt(glm::normalize(twist * m_preStepRotation)));
  m_body->setCenterOfMassTransform(pose);
  const btVector3 w = m_body->getAngularVelocity();
  m_body->setAngularVelocity(bt::ToBt(axis) * w[m_freeRotationAxis]);
}

void Rigidbody::WriteBackPose() {
  const btTransform& t = m_body->getCenterOfMassTransform();
  const Quat q = bt::ToQuat(t.getRotation());
  // Undoes the shift of PlaceBodyAtTransform, using the rotation Bullet ended with.
  transform().SetWorldPoseSilently(bt::ToVec3(t.getOrigin()) - q * m_centerOfMass, q);
}

// -------------------------------------------------------------------------------- kinematics

Vec3 Rigidbody::velocity() const { return bt::ToVec3(m_body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vec3& velocity) {
  if (m_isKinematic) return;
  m_body->setLinearVelocity(bt::ToBt(velocity) * m_body->getLinearFactor());
  m_body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return bt::ToVec3(m_body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
  if (m_isKinematic) return;
  // When a single axis is free the angular factor is all ones, so spin about the other two passes
  // here and is dropped by KeepOnlyTwist after the step.
  m_body->setAngularVelocity(bt::ToBt(angularVelocity) * m_body->getAngularFactor());
  m_body->activate(true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
  return transform().position() + transform().rotation() * m_centerOfMass;
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::MovePosition(const Vec3& position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quat& rotation) { transform().SetRotation(rotation); }

Vec3 Rigidbody::GetPointVelocity(const Vec3& worldPoint) const {
  // A spin of (0, 2, 0) adds (0, 0, -6) at a point 3 units along X from the centre of mass.
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// ------------------------------------------------------------------------------------ forces

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (m_isKinematic) return;
  const btVector3 f = bt::ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      m_body->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again, so the acceleration comes out the same for every mass.
      m_body->applyCentralForce(f * m_mass);
      break;
    case ForceMode::Impulse:
      m_body->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // Setting the velocity bypasses Bullet's linear factor, so it is applied by hand to keep
      // frozen axes still. For mass 2, a value of 10 adds 10 here but 5 as an impulse.
      m_body->setLinearVelocity(m_body->getLinearVelocity() + f * m_body->getLinearFactor());
      break;
  }
  m_body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
  AddForce(transform().rotation() * localForce, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  if (m_isKinematic) return;
  const btVector3 f = bt::ToBt(force);
  // Bullet expects the point relative to the centre of mass, in world axes.
  const btVector3 arm = bt::ToBt(worldPoint - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force:
      m_body->applyForce(f, arm);
      break;
    case ForceMode::Acceleration:
      m_body->applyForce(f * m_mass, arm);
      break;
    case ForceMode::Impulse:
      m_body->applyImpulse(f, arm);
      break;
    case ForceMode::VelocityChange:
      m_body->applyImpulse(f * m_mass, arm);
      break;
  }
  m_body->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (m_isKinematic) return;
  btVector3 t = bt::ToBt(torque);
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    // Scale by the inertia about the body's axes so that the mass drops out.
    const btMatrix3x3& basis = m_body->getCenterOfMassTransform().getBasis();
    const btVector3 invInertia = m_body->getInvInertiaDiagLocal();
    btVector3 local = basis.transpose() * t;
    // Multiplies by the inertia, since Bullet stores its inverse: for 0.5, a requested change of 3
    // becomes a torque of 6. An axis that cannot turn has inverse 0 and gets no torque instead of
    // a division by zero.
    for (int i = 0; i < 3; ++i) local[i] = invInertia[i] > 0.0f ? local[i] / invInertia[i] : 0.0f;
    t = basis * local;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    m_body->applyTorque(t);
  } else {
    m_body->applyTorqueImpulse(t);
  }
  m_body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
  AddTorque(transform().rotation() * localTorque, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& center, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (m_isKinematic) return;
  const Vec3 target = worldCenterOfMass();
  const float distance = glm::length(target - center);
  // A radius of zero or less means no limit and no falloff.
  if (radius > 0.0f && distance > radius) return;
  // Lowering the centre by upwardsModifier tilts the push upwards. It affects the direction only,
  // as the falloff uses the distance to the real centre.
  const Vec3 away = target - (center - Vec3(0.0f, upwardsModifier, 0.0f));
  const float length = glm::length(away);
  // A body right at the lowered centre has no direction of its own and is pushed straight up.
  const Vec3 direction = length > 1e-6f ? away / length : Vec3(0.0f, 1.0f, 0.0f);
  // Falls off linearly to zero at the radius: force 100 at distance 4 of 10 gives 60.
  const float magnitude = radius > 0.0f ? force * (1.0f - distance / radius) : force;
  AddForce(direction * magnitude, mode);
}

// A body that merely wants to deactivate still counts as awake.
bool Rigidbody::IsSleeping() const { return m_body->getActivationState() == ISLAND_SLEEPING; }
void Rigidbody::Sleep() {
  if (!m_isKinematic) m_body->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() { m_body->activate(true); }

}  // namespace engine
