#include "platform/physics/Collider.h"

#include <utility>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {
uint32_t g_nextColliderId = 0;
const ProcessState::Reset kResetIds([] { g_nextColliderId = 0; });
}  // namespace

Collider::Collider() : m_id(++g_nextColliderId) {}

Collider::Collider(const Collider& other)
    : Component(other),
      m_center(other.m_center),
      m_isTrigger(other.m_isTrigger),
      m_material(other.m_material),
      m_materialIsPrivate(other.m_materialIsPrivate),
      m_id(++g_nextColliderId) {
  // A private material stays private: the copy gets its own.
  if (m_materialIsPrivate && m_material) m_material = std::make_shared<PhysicMaterial>(*m_material);
  UpdateEffectiveMaterial();
}

Collider::~Collider() { Collider::OnDisable(); }

void Collider::OnEnable() {
  m_world = &PhysicsWorld::Current();
  m_world->AddCollider(*this);
}

void Collider::OnDisable() {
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

PhysicMaterial& Collider::material() {
  if (!m_materialIsPrivate) {
    PhysicMaterial copy = m_material ? *m_material : PhysicMaterial::Default();
    copy.name += " (Instance)";
    m_material = std::make_shared<PhysicMaterial>(std::move(copy));
    m_materialIsPrivate = true;
    UpdateEffectiveMaterial();
  }
  return *m_material;
}

void Collider::UpdateEffectiveMaterial() {
  m_effectiveMaterial = m_material ? m_material.get() : &PhysicMaterial::Default();
}

}  // namespace engine
