#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// Shapes this close count as touching, like a contact offset of 1 cm.
constexpr float kContactOffset = 0.01f;
// Surfaces moving past each other faster than this slide (dynamic friction); slower, they stick.
constexpr float kSlidingSpeed = 0.05f;

uint64_t PairKey(const Collider& a, const Collider& b) {
  return (uint64_t(a.physicsId()) << 32) | b.physicsId();
}

btVector3 PointVelocity(const btCollisionObject* object, const btVector3& point) {
  if (const btRigidBody* body = btRigidBody::upcast(object))
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
  return btVector3(0, 0, 0);
}

bool ValidLayer(int layer) { return layer >= 0 && layer < PhysicsWorld::kLayerCount; }
}  // namespace

// The Bullet objects of one world, and the hooks that tie them to the runtime.
struct PhysicsWorld::Bullet {
  // Lets the runtime decide which pairs of objects may touch.
  struct Filter : btOverlapFilterCallback {
    const PhysicsWorld* owner = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
      return owner->ShouldCollide(*static_cast<const btCollisionObject*>(a->m_clientObject),
                                  *static_cast<const btCollisionObject*>(b->m_clientObject));
    }
  };

  // New contact points get the averaged materials of their colliders.
  static bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int, int indexB) {
    ApplyMaterials(point, a->getCollisionObject(), indexA, b->getCollisionObject(), indexB);
    return true;
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  Filter filter;
};

PhysicsWorld::PhysicsWorld() : m_bullet(std::make_unique<Bullet>()) {
  m_bullet->filter.owner = this;
  m_bullet->world.getPairCache()->setOverlapFilterCallback(&m_bullet->filter);
  // Sleeping and static objects keep their bounds; whatever moves them updates them.
  m_bullet->world.setForceUpdateAllAabbs(false);
  m_bullet->world.setGravity(btVector3(0, -9.81f, 0));
  gContactAddedCallback = &Bullet::OnContactAdded;

  m_layerNames[0] = "Default";
  m_layerNames[1] = "TransparentFX";
  m_layerNames[2] = "Ignore Raycast";
  m_layerNames[4] = "Water";
  m_layerNames[5] = "UI";
  m_collisionMatrix.fill(~0u);
  Engine::Current().AddFixedStepSystem(this);
}

PhysicsWorld::~PhysicsWorld() {
  Engine::Current().RemoveFixedStepSystem(this);
  if (gContactAddedCallback == &Bullet::OnContactAdded) gContactAddedCallback = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamicsWorld() { return m_bullet->world; }

Vec3 PhysicsWorld::gravity() const { return bt::ToVec3(m_bullet->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  m_bullet->world.setGravity(bt::ToBt(gravity));
  for (Rigidbody* body : m_bodies) {
    body->ApplyGravity();
    body->WakeUp();
  }
}

// ------------------------------------------------------------------------------------ layers

const std::string& PhysicsWorld::LayerToName(int layer) const {
  static const std::string none;
  return ValidLayer(layer) ? m_layerNames[layer] : none;
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (m_layerNames[i] == name) return i;
  return -1;
}

void PhysicsWorld::SetLayerName(int layer, std::string name) {
  if (!ValidLayer(layer)) {
    Log::Error("Physics: layer must be 0 to 31, got " + std::to_string(layer));
    return;
  }
  m_layerNames[layer] = std::move(name);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) {
    Log::Error("Physics: layers must be 0 to 31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  if (ignore) {
    m_collisionMatrix[a] &= ~(1u << b);
    m_collisionMatrix[b] &= ~(1u << a);
  } else {
    m_collisionMatrix[a] |= 1u << b;
    m_collisionMatrix[b] |= 1u << a;
  }
  RefreshFiltering();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  return ValidLayer(a) && ValidLayer(b) && !LayersCollide(a, b);
}

void PhysicsWorld::RefreshFiltering() {
  // New proxies pass the filter again, so pairs that are now ignored go and allowed ones come.
  btCollisionObjectArray& objects = m_bullet->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) m_bullet->world.refreshBroadphaseProxy(objects[i]);
}

bool PhysicsWorld::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const {
  struct Info {
    int layer;
    const Rigidbody* body;
    bool trigger;
    bool dynamic;
  };
  auto describe = [](const btCollisionObject& o) -> Info {
    if (o.getUserIndex() == kBodyKind) {
      const auto* body = static_cast<const Rigidbody*>(o.getUserPointer());
      return {body->gameObject().layer(), body, false, !body->isKinematic()};
    }
    if (o.getUserIndex() == kColliderKind) {
      const auto* c = static_cast<const Collider*>(o.getUserPointer());
      return {c->gameObject().layer(), c->attachedRigidbody(), c->isTrigger(), false};
    }
    return {0, nullptr, false, true};  // an object the runtime does not know
  };
  const Info x = describe(a);
  const Info y = describe(b);
  if (x.body && x.body == y.body) return false;  // parts of one body
  if (!LayersCollide(x.layer, y.layer)) return false;
  if (x.trigger || y.trigger) return x.body || y.body;  // a trigger reports what moves
  return x.dynamic || y.dynamic;
}

Collider* PhysicsWorld::ResolveCollider(const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex() == kColliderKind)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyKind) return nullptr;
  const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
  const std::vector<Collider*>& parts = body->m_colliders;
  if (parts.empty()) return nullptr;
  if (!body->m_usesCompound || childIndex < 0 || childIndex >= int(parts.size())) return parts[0];
  return parts[size_t(childIndex)];
}

void PhysicsWorld::ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a, int indexA,
                                  const btCollisionObject* b, int indexB) {
  const Collider* ca = ResolveCollider(a, indexA);
  const Collider* cb = ResolveCollider(b, indexB);
  if (!ca || !cb) return;
  const PhysicMaterial& ma = ca->effectiveMaterial();
  const PhysicMaterial& mb = cb->effectiveMaterial();
  btVector3 slip =
      PointVelocity(a, point.getPositionWorldOnA()) - PointVelocity(b, point.getPositionWorldOnB());
  slip -= point.m_normalWorldOnB * slip.dot(point.m_normalWorldOnB);
  const bool sliding = slip.length2() > kSlidingSpeed * kSlidingSpeed;
  point.m_combinedFriction = sliding ? 0.5f * (ma.dynamicFriction + mb.dynamicFriction)
                                     : 0.5f * (ma.staticFriction + mb.staticFriction);
  point.m_combinedRestitution = 0.5f * (ma.bounciness + mb.bounciness);
}

// ------------------------------------------------------------------------------- membership

void PhysicsWorld::AddBody(Rigidbody& body) {
  m_bodies.push_back(&body);
  body.transform().SetObserver(&body);
  RehomeColliders(body.gameObject());
  MarkDirty(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  if (body.m_inBullet) m_bullet->world.removeRigidBody(body.m_body.get());
  body.m_inBullet = false;
  std::erase(m_bodies, &body);
  if (body.m_dirty) std::erase(m_dirtyBodies, &body);
  body.m_dirty = false;
  if (body.transform().observer() == &body) body.transform().SetObserver(nullptr);

  std::vector<Collider*> orphans = std::move(body.m_colliders);
  body.m_colliders.clear();
  for (Collider* c : orphans) c->m_home = Collider::Home::None;
  for (Collider* c : m_standalone)
    if (c->m_attachedBody == &body) orphans.push_back(c);
  for (Collider* c : orphans) c->m_attachedBody = nullptr;

  // When only the body goes, its colliders stay: static, or parts of a body further up.
  const GameObject& object = body.gameObject();
  if (!object.activeInHierarchy() || object.isMarkedForRemoval()) return;
  for (Collider* c : orphans) {
    RemoveCollider(*c);
    AddCollider(*c);
  }
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
  if (body.m_inBullet) {
    m_bullet->world.removeRigidBody(body.m_body.get());
    body.m_inBullet = false;
  }
  if (!body.m_dirty) {
    body.m_dirty = true;
    m_dirtyBodies.push_back(&body);
  }
}

namespace {
Rigidbody* BodyAbove(const Collider& c) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent())
    for (Rigidbody* body : o->GetComponents<Rigidbody>())
      if (body->isActiveAndEnabled()) return body;
  return nullptr;
}
}  // namespace

void PhysicsWorld::AddCollider(Collider& c) {
  c.m_shape = c.CreateShape(c.transform().lossyScale());
  Rigidbody* body = BodyAbove(c);
  if (body && !body->m_world) body = nullptr;  // not joined yet; it gathers us when it does
  c.m_attachedBody = body;
  if (body && !c.isTrigger()) {
    c.m_home = Collider::Home::Compound;
    body->m_colliders.push_back(&c);
    MarkDirty(*body);
    return;
  }
  c.m_home = Collider::Home::Standalone;
  c.m_object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *c.m_object;
  object.setCollisionShape(c.m_shape.get());
  object.setUserPointer(&c);
  object.setUserIndex(kColliderKind);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (c.isTrigger()) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    object.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object.forceActivationState(ISLAND_SLEEPING);
  }
  object.setCollisionFlags(flags);
  PlaceStandalone(c);
  AddToBullet(object);
  m_standalone.push_back(&c);
  if (!c.transform().observer()) c.transform().SetObserver(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.transform().observer() == &c) c.transform().SetObserver(nullptr);
  if (c.m_home == Collider::Home::Compound && c.m_attachedBody) {
    Rigidbody& body = *c.m_attachedBody;
    MarkDirty(body);  // out of Bullet before its shape goes
    std::erase(body.m_colliders, &c);
  } else if (c.m_home == Collider::Home::Standalone) {
    m_bullet->world.removeCollisionObject(c.m_object.get());
    std::erase(m_standalone, &c);
    c.m_object.reset();
  }
  c.m_home = Collider::Home::None;
  c.m_attachedBody = nullptr;
  c.m_shape.reset();
}

void PhysicsWorld::RehomeColliders(GameObject& root) {
  for (Collider* c : root.GetComponentsInChildren<Collider>()) {
    if (!c->m_world) continue;
    Rigidbody* body = BodyAbove(*c);
    if (body && !body->m_world) body = nullptr;
    if (body == c->m_attachedBody) continue;
    RemoveCollider(*c);
    AddCollider(*c);
  }
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
  const Transform& t = c.transform();
  const btTransform pose = bt::ToBt(t.TransformPoint(c.center()), t.rotation());
  btCollisionObject& object = *c.m_object;
  if (object.getWorldTransform() == pose) return;
  object.setWorldTransform(pose);
  if (object.getBroadphaseHandle()) m_bullet->world.updateSingleAabb(&object);
}

void PhysicsWorld::AddToBullet(btCollisionObject& object) {
  m_bullet->world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter,
                                     btBroadphaseProxy::AllFilter);
}

// -------------------------------------------------------------------------------------- step

void PhysicsWorld::Flush() {
  // Index loop: a rebuild never adds to the list, but stay safe against it.
  for (size_t i = 0; i < m_dirtyBodies.size(); ++i) m_dirtyBodies[i]->Rebuild();
  m_dirtyBodies.clear();
}

void PhysicsWorld::SyncStandalone() {
  for (Collider* c : m_standalone) PlaceStandalone(*c);
}

void PhysicsWorld::RefreshContactMaterials() {
  // Points that persist from the last step take up material changes (a car's grip) too.
  btDispatcher& dispatcher = m_bullet->dispatcher;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& p = m->getContactPoint(j);
      ApplyMaterials(p, m->getBody0(), p.m_index0, m->getBody1(), p.m_index1);
    }
  }
}

void PhysicsWorld::Step(float dt) {
  Flush();
  if (dt != m_dampingStep) {
    m_dampingStep = dt;
    for (Rigidbody* body : m_bodies) body->ApplyDamping(dt);
  }
  SyncStandalone();
  for (Rigidbody* body : m_bodies) body->m_preStepVelocity = body->velocity();
  RefreshContactMaterials();

  // One internal step of exactly dt; no motion states, so no interpolation to keep in line.
  m_bullet->world.stepSimulation(dt, 0, dt);

  for (Rigidbody* body : m_bodies)
    if (body->m_inBullet && !body->m_isKinematic && body->m_body->isActive()) body->WriteBackPose();
  DispatchContacts();
}

// ---------------------------------------------------------------------------------- contacts

void PhysicsWorld::GatherContacts() {
  m_points.clear();
  btDispatcher& dispatcher = m_bullet->dispatcher;
  uint32_t order = 0;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kContactOffset) continue;
      Collider* c0 = ResolveCollider(m->getBody0(), p.m_index0);
      Collider* c1 = ResolveCollider(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      // Bullet's normal points from body 1 to body 0; keep it pointing at the lower id.
      const bool zeroFirst = c0->physicsId() < c1->physicsId();
      Collider* a = zeroFirst ? c0 : c1;
      Collider* b = zeroFirst ? c1 : c0;
      const Vec3 normal = bt::ToVec3(p.m_normalWorldOnB);
      ContactPoint point;
      point.point = bt::ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
      point.normal = zeroFirst ? normal : -normal;
      point.separation = p.getDistance();
      point.thisCollider = a;
      point.otherCollider = b;
      m_points.push_back({PairKey(*a, *b), order++, a, b, point, p.getAppliedImpulse()});
    }
  }
  std::sort(m_points.begin(), m_points.end(), [](const PointRecord& x, const PointRecord& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });

  m_pairs.clear();
  m_contactPool.clear();
  for (size_t i = 0; i < m_points.size();) {
    const PointRecord& first = m_points[i];
    PairRecord pair{first.key,
                    first.a,
                    first.b,
                    first.a->attachedRigidbody(),
                    first.b->attachedRigidbody(),
                    first.a->isTrigger() || first.b->isTrigger(),
                    uint32_t(m_contactPool.size()),
                    0,
                    Vec3(0.0f)};
    for (; i < m_points.size() && m_points[i].key == pair.key; ++i) {
      m_contactPool.push_back(m_points[i].point);
      pair.impulseOnA += m_points[i].point.normal * m_points[i].impulse;
    }
    pair.pointCount = uint32_t(m_contactPool.size()) - pair.firstPoint;
    m_pairs.push_back(pair);
  }
}

void PhysicsWorld::DispatchContacts() {
  GatherContacts();
  // Both lists are sorted by key: walk them together.
  size_t i = 0, j = 0;
  while (i < m_previousPairs.size() || j < m_pairs.size()) {
    if (j == m_pairs.size() ||
        (i < m_previousPairs.size() && m_previousPairs[i].key < m_pairs[j].key)) {
      Deliver(m_previousPairs[i++], Phase::Exit);
    } else if (i == m_previousPairs.size() || m_pairs[j].key < m_previousPairs[i].key) {
      Deliver(m_pairs[j++], Phase::Enter);
    } else {
      Deliver(m_pairs[j++], Phase::Stay);
      ++i;
    }
  }
  std::swap(m_previousPairs, m_pairs);
}

namespace {
// Calls `f` on every enabled component of an active object; callbacks may add components.
template <typename F>
void SendTo(GameObject& object, F&& f) {
  const auto& components = object.components();
  for (size_t k = 0; k < components.size(); ++k) {
    Component* c = components[k].get();
    if (c->isActiveAndEnabled()) f(*c);
  }
}
}  // namespace

void PhysicsWorld::Deliver(const PairRecord& pair, Phase phase) {
  Collider* a = pair.a.Get();
  Collider* b = pair.b.Get();
  if (!a || !b) return;  // one side was removed: no more events for this pair
  if (pair.trigger && phase == Phase::Stay) return;

  Rigidbody* bodyA = pair.bodyA.Get();
  Rigidbody* bodyB = pair.bodyB.Get();
  // One side's view: its own collider and body, the other's, and the contacts seen from it.
  auto deliverSide = [&](Collider& self, Rigidbody* selfBody, Collider& other, Rigidbody* otherBody,
                         std::span<const ContactPoint> contacts, const Vec3& impulse) {
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = otherBody;
    collision.gameObject = otherBody ? &otherBody->gameObject() : &other.gameObject();
    collision.transform = &collision.gameObject->transform();
    if (phase != Phase::Exit) {
      collision.contacts = contacts;
      collision.impulse = impulse;
      collision.relativeVelocity = (otherBody ? otherBody->m_preStepVelocity : Vec3(0.0f)) -
                                   (selfBody ? selfBody->m_preStepVelocity : Vec3(0.0f));
    }
    auto call = [&](Component& c) {
      if (pair.trigger) {
        if (phase == Phase::Enter) c.OnTriggerEnter(other);
        if (phase == Phase::Exit) c.OnTriggerExit(other);
      } else if (phase == Phase::Enter) {
        c.OnCollisionEnter(collision);
      } else if (phase == Phase::Stay) {
        c.OnCollisionStay(collision);
      } else {
        c.OnCollisionExit(collision);
      }
    };
    SendTo(self.gameObject(), call);
    if (selfBody && &selfBody->gameObject() != &self.gameObject())
      SendTo(selfBody->gameObject(), call);
  };

  const std::span<const ContactPoint> contacts(m_contactPool.data() + pair.firstPoint,
                                               phase == Phase::Exit ? 0 : pair.pointCount);
  deliverSide(*a, bodyA, *b, bodyB, contacts, pair.impulseOnA);

  m_flipped.assign(contacts.begin(), contacts.end());
  for (ContactPoint& p : m_flipped) {
    p.normal = -p.normal;
    std::swap(p.thisCollider, p.otherCollider);
  }
  deliverSide(*b, bodyB, *a, bodyA, m_flipped, -pair.impulseOnA);
}

// ----------------------------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
  const float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0.0f)) return false;
  Flush();
  const float distance = std::min(maxDistance, kMaxRayDistance);
  const btVector3 from = bt::ToBt(origin);
  const btVector3 to = bt::ToBt(origin + direction / length * distance);

  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    uint32_t mask = 0;
    bool hitTriggers = true;
    Collider* collider = nullptr;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ResolveCollider(r.m_collisionObject, child);
      if (!c || !((mask >> c->gameObject().layer()) & 1u) || (c->isTrigger() && !hitTriggers))
        return m_closestHitFraction;
      collider = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };
  Callback callback(from, to);
  callback.mask = layerMask;
  callback.hitTriggers = triggers == QueryTriggerInteraction::Collide;
  m_bullet->world.rayTest(from, to, callback);
  if (!callback.collider) return false;

  hit.point = bt::ToVec3(callback.m_hitPointWorld);
  hit.normal = glm::normalize(bt::ToVec3(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * distance;
  hit.collider = callback.collider;
  hit.rigidbody = callback.collider->attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &hit.collider->transform();
  return true;
}

void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                                 uint32_t layerMask, QueryTriggerInteraction triggers) {
  results.clear();
  if (!(radius > 0.0f)) return;
  Flush();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::ToBt(center)));

  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t mask = 0;
    bool hitTriggers = true;
    std::vector<Collider*>* out = nullptr;
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
      if (p.getDistance() > 0.0f) return 0;
      const bool probeFirst = w0->getCollisionObject() == probe;
      Collider* c =
          ResolveCollider(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                          probeFirst ? index1 : index0);
      if (!c || !((mask >> c->gameObject().layer()) & 1u) || (c->isTrigger() && !hitTriggers))
        return 0;
      if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
      return 0;
    }
  };
  Callback callback;
  callback.probe = &probe;
  callback.mask = layerMask;
  callback.hitTriggers = triggers == QueryTriggerInteraction::Collide;
  callback.out = &results;
  m_bullet->world.contactTest(&probe, callback);
  std::sort(results.begin(), results.end(),
            [](const Collider* x, const Collider* y) { return x->physicsId() < y->physicsId(); });
}

}  // namespace engine
