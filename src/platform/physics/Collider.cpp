/*
 * Ties a collider component to the physics world and manages its material. Enabling registers it
 * with the current world and disabling takes it out; a change of shape, trigger state or layers
 * while registered removes and adds it again. A material is either shared with other holders or a
 * private copy, made on first need and recycled through a pool of spares. Each change of material
 * must end in UpdateEffectiveMaterial, which refreshes a raw pointer into it.
 */
#include "platform/physics/Collider.h"

#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SpareBuffers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void Collider::DescribeFields(engine::FieldTable& fields) {
  fields.Add("center", &Collider::m_center);
  fields.Add("isTrigger", &Collider::m_isTrigger);
  fields.Add("excludeLayers", &Collider::excludeLayers, &Collider::SetExcludeLayers);
  fields.Add("material", &Collider::sharedMaterial, &Collider::SetSharedMaterial);
  fields.Add("privateMaterial", &Collider::hasPrivateMaterial, &Collider::SetPrivateMaterial);
  fields.Add("flatGround", &Collider::m_flatGround);
}

namespace {
uint32_t g_nextColliderId = 0;
// Restarts the ids on a process state reset, so the next collider gets 1 again.
const ProcessState::Reset kResetIds([] { g_nextColliderId = 0; });

// Private materials of colliders that went, for the next private copies: every police car
// makes one, and hundreds come and go.
using SpareMaterials = SpareObjects<std::shared_ptr<PhysicMaterial>>;

std::shared_ptr<PhysicMaterial> PrivateCopy(const PhysicMaterial& source) {
  std::shared_ptr<PhysicMaterial> copy = SpareMaterials::Take();
  // With no spare to reuse, a new material is made; a spare is overwritten in full by the source.
  if (!copy) return std::make_shared<PhysicMaterial>(source);
  *copy = source;
  return copy;
}
}  // namespace

Collider::Collider() : m_id(++g_nextColliderId) {}

Collider::~Collider() {
  // Does nothing if the collider was already disabled, since m_world is then null. The qualified
  // name says which version runs: derived parts are gone by now.
  Collider::OnDisable();
  // Kept only when nothing else holds it: a holder would see it change under it.
  if (m_materialIsPrivate && m_material.use_count() == 1)
    SpareMaterials::Give(std::move(m_material));
}

void Collider::OnEnable() {
  m_world = &PhysicsWorld::Current();
  m_world->AddCollider(*this);
}

void Collider::OnDisable() {
  // The pointer is cleared before the world is called, so a second call finds null and does not
  // remove the collider twice.
  if (PhysicsWorld* world = std::exchange(m_world, nullptr)) world->RemoveCollider(*this);
}

void Collider::OnTransformSet() {
  if (m_home == Home::Standalone) m_world->PlaceStandalone(*this);
}

void Collider::SetCenter(const Vec3& center) {
  m_center = center;
  ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
  if (m_isTrigger == trigger) return;
  m_isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetExcludeLayers(uint32_t layers) {
  if (m_excludeLayers == layers) return;
  m_excludeLayers = layers;
  ShapeChanged();  // its pairs are made anew
}

// Outside a world there is nothing to renew: OnEnable adds the collider with its values of that
// time.
void Collider::ShapeChanged() {
  if (!m_world) return;
  m_world->RemoveCollider(*this);
  m_world->AddCollider(*this);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> material) {
  m_material = std::move(material);
  m_materialIsPrivate = false;
  UpdateEffectiveMaterial();
}

// The first call swaps the shared material for a private copy, so edits through the reference do
// not reach other colliders; later calls return the same copy.
PhysicMaterial& Collider::material() {
  if (!m_materialIsPrivate) {
    m_material = PrivateCopy(m_material ? *m_material : PhysicMaterial::Default());
    m_material->name += " (Instance)";
    m_materialIsPrivate = true;
    UpdateEffectiveMaterial();
  }
  return *m_material;
}

void Collider::SetPrivateMaterial(bool isPrivate) {
  // Works one way only: false does not make a private material shared again; SetSharedMaterial
  // does that.
  if (!isPrivate || m_materialIsPrivate) return;
  if (!m_material) {
    material();
    return;
  }
  // Unlike material(), this copy keeps its name without the suffix.
  m_material = PrivateCopy(*m_material);
  m_materialIsPrivate = true;
  UpdateEffectiveMaterial();
}

// Without a material the shared default applies, so the pointer is not null afterwards.
void Collider::UpdateEffectiveMaterial() {
  m_effectiveMaterial = m_material ? m_material.get() : &PhysicMaterial::Default();
}

// A collider attached to a body answers with the body's object, which may differ from its own.
GameObject& Collider::owner() const {
  return m_attachedBody ? m_attachedBody->gameObject() : gameObject();
}

}  // namespace engine
