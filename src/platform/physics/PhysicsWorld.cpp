#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GroundEmulation.h"
#include "platform/physics/PairCache.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SplitBroadphase.h"

namespace engine {

namespace {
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

  // Spheres meet boxes through Bullet's direct test, not the general convex one (GJK with a
  // penetration search), which costs many times more: coins and their reach meet cars and the
  // ground in every step.
  struct SphereBoxTests {
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    explicit SphereBoxTests(btCollisionDispatcher& dispatcher) {
      boxSphere.m_swapped = true;
      dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &sphereBox);
      dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             &boxSphere);
      dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                                 &sphereBox);
      dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                                 &boxSphere);
    }
  };

  // The emulated ground takes over the narrow phase of the pairs it holds up.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
    if (GroundEmulation::TakesOver(pair, dispatcher)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  }

  // The emulated ground acts on the velocities the solver left, before they move the bodies.
  struct World : btDiscreteDynamicsWorld {
    World(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
          btCollisionConfiguration* configuration, GroundEmulation& ground)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), ground(ground) {}
    void computeOverlappingPairs() override {
      btDiscreteDynamicsWorld::computeOverlappingPairs();
      ground.ReleaseNearOthers(*m_broadphasePairCache->getOverlappingPairCache(), *m_dispatcher1);
    }
    void integrateTransforms(btScalar dt) override {
      ground.Apply(dt);
      btDiscreteDynamicsWorld::integrateTransforms(dt);
    }
    GroundEmulation& ground;
  };

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  SphereBoxTests sphereBoxTests{dispatcher};
  // Tells the broadphase triggers from solid objects, and what each trigger meets.
  struct Sorter : SplitBroadphase::Sorter {
    const PhysicsWorld* owner = nullptr;
    bool IsTrigger(const btCollisionObject& o) const override {
      return o.getUserIndex() == kColliderKind && (o.getUserIndex2() & kFilterTrigger);
    }
    uint32_t TriggerMeets(const btCollisionObject& o) const override {
      const auto* trigger = static_cast<const Collider*>(o.getUserPointer());
      return owner->m_collisionMatrix[o.getUserIndex2() >> 2] & ~trigger->excludeLayers();
    }
    int Layer(const btCollisionObject& o) const override {
      const bool ours = o.getUserIndex() == kBodyKind || o.getUserIndex() == kColliderKind;
      return ours ? o.getUserIndex2() >> 2 : 0;
    }
  };

  PairCache pairCache;
  Sorter sorter;
  SplitBroadphase broadphase{&pairCache, sorter};
  btManifoldArray manifolds;  // scratch for WakeBodiesTouching
  btSequentialImpulseConstraintSolver solver;
  GroundEmulation ground;
  World world{&dispatcher, &broadphase, &solver, &configuration, ground};
  Filter filter;
};

PhysicsWorld::PhysicsWorld() : m_bullet(std::make_unique<Bullet>()) {
  BulletMemory::Install();
  m_bullet->filter.owner = this;
  m_bullet->sorter.owner = this;
  m_bullet->world.getPairCache()->setOverlapFilterCallback(&m_bullet->filter);
  m_bullet->dispatcher.setNearCallback(&Bullet::NearCallback);
  // Sleeping and static objects keep their bounds; whatever moves them updates them.
  m_bullet->world.setForceUpdateAllAabbs(false);
  // New pairs are looked for once per step over the whole tree, rather than once for every
  // object that moved: in a chase, nearly everything moves in every step.
  m_bullet->broadphase.solids().m_deferedcollide = true;
  m_bullet->world.setGravity(btVector3(0, -9.81f, 0));
  // Friction along two fixed tangent directions per contact: with one direction along each
  // point's slip, a box sliding fast over the ground picks up a spin (0.3 rad/s and more).
  m_bullet->world.getSolverInfo().m_solverMode |=
      SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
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
  m_bullet.reset();
  BulletMemory::Trim();
}

btDiscreteDynamicsWorld& PhysicsWorld::dynamicsWorld() { return m_bullet->world; }

Vec3 PhysicsWorld::gravity() const { return bt::ToVec3(m_bullet->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  m_bullet->world.setGravity(bt::ToBt(gravity));
  m_bodies.ForEach([](Rigidbody& body) {
    body.ApplyGravity();
    body.WakeUp();
  });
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
  // New proxies pass the filter again, so pairs that are now ignored go and allowed ones come;
  // the filter sees the layers the objects have now.
  m_bodies.ForEach([](Rigidbody& body) {
    if (body.m_inBullet) body.SetFilterLayer(body.gameObject().layer());
    ++body.m_joins;
  });
  m_standalone.ForEach([](Collider& c) { SetFilterLayer(c, c.gameObject().layer()); });
  ForgetAllTouches();
  btCollisionObjectArray& objects = m_bullet->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) m_bullet->world.refreshBroadphaseProxy(objects[i]);
}

int PhysicsWorld::FilterWord(int layer, bool trigger, bool dynamic) {
  return (layer << 2) | (trigger ? kFilterTrigger : 0) | (dynamic ? kFilterDynamic : 0);
}

bool PhysicsWorld::ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const {
  // Runs for every overlapping pair of bounds in every step: it reads the filter word that the
  // object was given as it joined or changed layer, and looks at colliders only for triggers.
  auto isOurs = [](const btCollisionObject& o) {
    return o.getUserIndex() == kBodyKind || o.getUserIndex() == kColliderKind;
  };
  // An object the runtime does not know counts as something that moves on layer 0.
  const bool oursA = isOurs(a), oursB = isOurs(b);
  const int x = oursA ? a.getUserIndex2() : FilterWord(0, false, true);
  const int y = oursB ? b.getUserIndex2() : FilterWord(0, false, true);
  if (!LayersCollide(x >> 2, y >> 2)) return false;
  if ((x | y) & kFilterTrigger) {
    // Two triggers never meet, nor a trigger and what it excludes: they would report nothing,
    // and a pair costs the broadphase and its removal even without a narrow phase.
    if (x & y & kFilterTrigger) return false;
    if (Excludes(a, x, y) || Excludes(b, y, x)) return false;
    // A trigger reports what moves, but never its own body.
    auto bodyOf = [](const btCollisionObject& o, bool ours) -> const Rigidbody* {
      if (!ours) return nullptr;
      if (o.getUserIndex() == kBodyKind) return static_cast<const Rigidbody*>(o.getUserPointer());
      return static_cast<const Collider*>(o.getUserPointer())->attachedRigidbody();
    };
    const Rigidbody* bodyA = bodyOf(a, oursA);
    const Rigidbody* bodyB = bodyOf(b, oursB);
    return bodyA != bodyB && (bodyA || bodyB);
  }
  // Two solid objects are never parts of one body: a body's solid colliders are one compound,
  // and a solid collider outside it has no body.
  return (x | y) & kFilterDynamic;
}

bool PhysicsWorld::Excludes(const btCollisionObject& trigger, int triggerWord, int otherWord) {
  // A trigger is always a standalone collider.
  if (!(triggerWord & kFilterTrigger)) return false;
  const auto* collider = static_cast<const Collider*>(trigger.getUserPointer());
  return ((collider->excludeLayers() >> (otherWord >> 2)) & 1u) != 0;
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

PhysicsWorld::ManifoldSide::ManifoldSide(const btCollisionObject* o)
    : object(o),
      perPoint(o->getUserIndex() == kBodyKind &&
               static_cast<const Rigidbody*>(o->getUserPointer())->m_usesCompound),
      single(perPoint ? nullptr : ResolveCollider(o, -1)) {}

void PhysicsWorld::ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a, int indexA,
                                  const btCollisionObject* b, int indexB) {
  ApplyMaterials(point, a, ResolveCollider(a, indexA), b, ResolveCollider(b, indexB));
}

void PhysicsWorld::ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a,
                                  const Collider* ca, const btCollisionObject* b,
                                  const Collider* cb) {
  if (!ca || !cb) return;
  const PhysicMaterial& ma = ca->effectiveMaterial();
  const PhysicMaterial& mb = cb->effectiveMaterial();
  btVector3 slip =
      PointVelocity(a, point.getPositionWorldOnA()) - PointVelocity(b, point.getPositionWorldOnB());
  slip -= point.m_normalWorldOnB * slip.dot(point.m_normalWorldOnB);
  const bool sliding = slip.length2() > kSlidingSpeed * kSlidingSpeed;
  point.m_combinedFriction = CombinedFriction(ma, mb, sliding);
  point.m_combinedRestitution = 0.5f * (ma.bounciness + mb.bounciness);
}

float PhysicsWorld::CombinedFriction(const PhysicMaterial& a, const PhysicMaterial& b,
                                     bool sliding) {
  return sliding ? 0.5f * (a.dynamicFriction + b.dynamicFriction)
                 : 0.5f * (a.staticFriction + b.staticFriction);
}

// ------------------------------------------------------------------------------- membership

void PhysicsWorld::AddBody(Rigidbody& body) {
  m_bodies.Add(body);
  body.transform().SetObserver(&body);
  RehomeColliders(body.gameObject());
  MarkDirty(body);
}

void PhysicsWorld::WakeBodiesTouching(const btCollisionObject& object) {
  // Only the object's own pairs: a pair shares a manifold with it when its algorithm holds one.
  btBroadphaseProxy* proxy = const_cast<btCollisionObject&>(object).getBroadphaseHandle();
  if (!proxy) return;
  btManifoldArray& manifolds = m_bullet->manifolds;
  m_bullet->pairCache.ForEachPairOf(proxy, [&](btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    if (manifolds.size() == 0) return;
    btBroadphaseProxy* other = pair.m_pProxy0 == proxy ? pair.m_pProxy1 : pair.m_pProxy0;
    auto* otherObject = static_cast<btCollisionObject*>(other->m_clientObject);
    if (!otherObject->isStaticOrKinematicObject()) otherObject->activate(true);
  });
}

void PhysicsWorld::WakeBodiesTouching(const Collider& c) {
  for (uint32_t i = c.m_touchFirst; i < c.m_touchFirst + c.m_touchCount; ++i) {
    Rigidbody* body = m_touches[i].body.Get();
    if (body && body->m_inBullet && body->m_joins == m_touches[i].joins)
      body->m_body->activate(true);
  }
}

void PhysicsWorld::RecordTouches() {
  ForgetAllTouches();
  m_touches.clear();
  auto standalone = [](const btCollisionObject* o) {
    return o->getUserIndex() == kColliderKind ? static_cast<Collider*>(o->getUserPointer())
                                              : nullptr;
  };
  auto dynamicBody = [](const btCollisionObject* o) {
    return o->getUserIndex() == kBodyKind && !o->isStaticOrKinematicObject()
               ? static_cast<Rigidbody*>(o->getUserPointer())
               : nullptr;
  };
  // Counted first, then laid out collider by collider, so that nothing is allocated once the
  // record has reached its size.
  btDispatcher& dispatcher = m_bullet->dispatcher;
  auto forEachTouch = [&](auto&& f) {
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      if (Collider* c = standalone(m->getBody0()))
        if (Rigidbody* body = dynamicBody(m->getBody1())) f(*c, *body);
      if (Collider* c = standalone(m->getBody1()))
        if (Rigidbody* body = dynamicBody(m->getBody0())) f(*c, *body);
    }
    // A body held up by the emulated ground touches it without a manifold; corners on one
    // ground follow each other.
    const std::vector<GroundEmulation::Contact>& held = m_bullet->ground.contacts();
    for (size_t i = 0; i < held.size(); ++i)
      if (i == 0 || held[i].body != held[i - 1].body || held[i].ground != held[i - 1].ground)
        f(*held[i].ground, *held[i].body);
  };
  forEachTouch([this](Collider& c, Rigidbody&) {
    if (c.m_touchCount++ > 0) return;
    c.m_touchSlot = uint32_t(m_touchingColliders.size());
    m_touchingColliders.push_back(&c);
  });
  uint32_t first = 0;
  for (Collider* c : m_touchingColliders) {
    c->m_touchFirst = first;
    first += c->m_touchCount;
    c->m_touchCount = 0;
  }
  m_touches.resize(first);
  forEachTouch([this](Collider& c, Rigidbody& body) {
    m_touches[c.m_touchFirst + c.m_touchCount++] = {&body, body.m_joins};
  });
}

void PhysicsWorld::ForgetTouches(Collider& c) {
  if (c.m_touchCount == 0) return;
  m_touchingColliders[c.m_touchSlot] = nullptr;
  c.m_touchCount = 0;
}

void PhysicsWorld::ForgetAllTouches() {
  for (Collider* c : m_touchingColliders)
    if (c) c->m_touchCount = 0;
  m_touchingColliders.clear();
}

void PhysicsWorld::TakeOutOfBullet(Rigidbody& body) {
  if (!body.m_inBullet) return;
  // The bodies touching an awake body share its island, so the last step left them awake too.
  if (body.m_isKinematic || !body.m_body->isActive()) WakeBodiesTouching(*body.m_body);
  m_bullet->world.removeRigidBody(body.m_body.get());
  body.m_inBullet = false;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  TakeOutOfBullet(body);
  m_bodies.Remove(body);
  if (body.m_dirty) std::erase(m_dirtyBodies, &body);
  body.m_dirty = false;
  body.m_ground = GroundSupport{};
  if (body.transform().observer() == &body) body.transform().SetObserver(nullptr);

  // Into a list kept between calls (taken out while in use, should a call come back here).
  std::vector<Collider*> orphans = std::move(m_orphans);
  orphans.assign(body.m_colliders.begin(), body.m_colliders.end());
  body.m_colliders.clear();
  for (Collider* c : orphans) c->m_home = Collider::Home::None;
  orphans.insert(orphans.end(), body.m_followers.begin(), body.m_followers.end());
  body.m_followers.clear();
  for (Collider* c : orphans) c->m_attachedBody = nullptr;

  // When only the body goes, its colliders stay: static, or parts of a body further up.
  const GameObject& object = body.gameObject();
  if (object.activeInHierarchy() && !object.isMarkedForRemoval())
    for (Collider* c : orphans) {
      RemoveCollider(*c);
      AddCollider(*c);
    }
  m_orphans = std::move(orphans);
}

void PhysicsWorld::MarkDirty(Rigidbody& body) {
  TakeOutOfBullet(body);
  if (!body.m_dirty) {
    body.m_dirty = true;
    m_dirtyBodies.push_back(&body);
  }
}

Rigidbody* PhysicsWorld::JoinedBodyAbove(const Collider& c) {
  for (GameObject* o = &c.gameObject(); o; o = o->parent())
    if (Rigidbody* body = o->GetComponent<Rigidbody>(); body && body->m_world) return body;
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  c.m_shape = c.CreateShape(c.transform().lossyScale());
  // A body that has not joined yet gathers its colliders when it does.
  Rigidbody* body = JoinedBodyAbove(c);
  c.m_attachedBody = body;
  if (body && !c.isTrigger() && !c.m_withdrawn) {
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
    // A trigger on a body follows it in every step; one on its own keeps its bounds until it is
    // moved, so that triggers lying about cost the step nothing.
    object.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    object.forceActivationState(ISLAND_SLEEPING);
  }
  if (c.m_withdrawn) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  SetFilterLayer(c, c.gameObject().layer());
  PlaceStandalone(c);
  AddToBullet(object);
  m_standalone.Add(c);
  if (body) body->m_followers.push_back(&c);
  if (!c.transform().observer()) c.transform().SetObserver(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.transform().observer() == &c) c.transform().SetObserver(nullptr);
  if (c.m_home == Collider::Home::Compound && c.m_attachedBody) {
    Rigidbody& body = *c.m_attachedBody;
    MarkDirty(body);  // out of Bullet before its shape goes
    std::erase(body.m_colliders, &c);
  } else if (c.m_home == Collider::Home::Standalone) {
    // A trigger holds nothing up, but what it overlapped has always woken as it went, and the
    // rounds the game plays depend on that.
    WakeBodiesTouching(c);
    ForgetTouches(c);
    m_bullet->world.removeCollisionObject(c.m_object.get());
    m_standalone.Remove(c);
    if (c.m_attachedBody) std::erase(c.m_attachedBody->m_followers, &c);
    c.m_object.reset();
  }
  c.m_home = Collider::Home::None;
  c.m_attachedBody = nullptr;
  c.m_shape.reset();
}

void PhysicsWorld::RehomeColliders(GameObject& root) {
  std::vector<Collider*> colliders = std::move(m_rehoming);
  root.GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (!c->m_world || JoinedBodyAbove(*c) == c->m_attachedBody) continue;
    RemoveCollider(*c);
    AddCollider(*c);
  }
  m_rehoming = std::move(colliders);
}

void PhysicsWorld::PlaceStandalone(Collider& c, bool beforeStep) {
  const Transform& t = c.transform();
  // Before a step, most standalone colliders (the ground, walls, coins lying about) have not
  // moved since they were last placed. Working out the pose reads it, so a later change counts.
  if (beforeStep && c.m_placedAt == t.poseChanges()) return;
  const btTransform pose = bt::ToBt(t.TransformPoint(c.center()), t.rotation());
  c.m_placedAt = t.poseChanges();
  btCollisionObject& object = *c.m_object;
  if (object.getWorldTransform() == pose) return;
  if (!c.isTrigger()) WakeBodiesTouching(c);  // what rested on it may fall now
  object.setWorldTransform(pose);
  // Triggers on a body stay active, so the step refreshes their bounds anyway.
  if (object.getBroadphaseHandle() && !(beforeStep && c.isTrigger() && object.isActive()))
    m_bullet->world.updateSingleAabb(&object);
}

void PhysicsWorld::SetFilterLayer(Collider& c, int layer) {
  c.m_layer = layer;
  c.m_object->setUserIndex2(FilterWord(layer, c.isTrigger(), false));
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
  m_standalone.ForEach([this](Collider& c) { PlaceStandalone(c, true); });
}

void PhysicsWorld::FollowLayerChanges() {
  // A new proxy passes the filter again with the object's new layer.
  m_bodies.ForEach([this](Rigidbody& body) {
    if (body.m_inBullet && body.gameObject().layer() != body.m_layer) {
      body.SetFilterLayer(body.gameObject().layer());
      m_bullet->world.refreshBroadphaseProxy(body.m_body.get());
      ++body.m_joins;
    }
  });
  m_standalone.ForEach([this](Collider& c) {
    if (c.gameObject().layer() != c.m_layer) {
      SetFilterLayer(c, c.gameObject().layer());
      m_bullet->world.refreshBroadphaseProxy(c.m_object.get());
      ForgetTouches(c);
    }
  });
}

void PhysicsWorld::RefreshContactMaterials() {
  // Points that persist from the last step take up material changes (a car's grip) too.
  btDispatcher& dispatcher = m_bullet->dispatcher;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const ManifoldSide side0(m->getBody0()), side1(m->getBody1());
    for (int j = 0; j < count; ++j) {
      btManifoldPoint& p = m->getContactPoint(j);
      ApplyMaterials(p, side0.object, side0.Resolve(p.m_index0), side1.object,
                     side1.Resolve(p.m_index1));
    }
  }
}

// An object marked for removal stays in the scene, and in Bullet's lists, until the end of the
// frame, but from the next step on nothing touches it: a police car removed by the replay
// control, pressed before the frame's steps, must not ram the new car. Leaving Bullet's lists
// untouched keeps every other body's step exactly what it would have been.
void PhysicsWorld::WithdrawMarked() {
  const Engine& engine = Engine::Current();
  for (GameObject* object : engine.markedObjects()) WithdrawSubtree(*object);
  for (Component* component : engine.markedComponents()) Withdraw(*component);
}

void PhysicsWorld::WithdrawSubtree(GameObject& root) {
  for (const auto& component : root.components()) Withdraw(*component);
  for (const auto& child : root.children()) WithdrawSubtree(*child);
}

namespace {
bool Going(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    if (o->isMarkedForRemoval()) return true;
  return false;
}
}  // namespace

void PhysicsWorld::Withdraw(Component& component) {
  constexpr int kNoResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
    if (body->m_world != this || body->m_withdrawn) return;
    body->m_withdrawn = true;
    body->m_body->setCollisionFlags(body->m_body->getCollisionFlags() | kNoResponse);
    return;
  }
  auto* collider = dynamic_cast<Collider*>(&component);
  if (!collider || collider->m_world != this || collider->m_withdrawn) return;
  collider->m_withdrawn = true;
  if (collider->m_home == Collider::Home::Standalone) {
    collider->m_object->setCollisionFlags(collider->m_object->getCollisionFlags() | kNoResponse);
  } else if (Rigidbody* body = collider->m_attachedBody) {
    // A part of a body that stays (the marked object is a child of the body's) leaves its
    // shape; a body that goes takes its parts with it.
    if (Going(body->gameObject())) {
      Withdraw(*body);
    } else {
      RemoveCollider(*collider);
    }
  }
}

void PhysicsWorld::Step(float dt) {
  WithdrawMarked();
  Flush();
  m_bodies.Compact();
  m_standalone.Compact();
  if (dt != m_dampingStep) {
    m_dampingStep = dt;
    m_bodies.ForEach([dt](Rigidbody& body) { body.ApplyDamping(dt); });
  }
  FollowLayerChanges();
  SyncStandalone();
  m_bodies.ForEach([](Rigidbody& body) { body.BeforeStep(); });
  RefreshContactMaterials();
  GroundEmulation& ground = m_bullet->ground;
  ground.BeginStep();
  m_bodies.ForEach([&ground](Rigidbody& body) { ground.Consider(body); });

  // One internal step of exactly dt; no motion states, so no interpolation to keep in line.
  m_bullet->world.stepSimulation(dt, 0, dt);
  ground.CollectContacts(m_bullet->dispatcher);
  RecordTouches();

  m_bodies.ForEach([](Rigidbody& body) {
    if (body.m_inBullet && !body.m_isKinematic && !body.m_withdrawn && body.m_body->isActive())
      body.AfterStep();
  });
  DispatchContacts();
}

// ---------------------------------------------------------------------------------- contacts

void PhysicsWorld::GatherContacts() {
  m_points.clear();
  m_runs.clear();
  btDispatcher& dispatcher = m_bullet->dispatcher;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const ManifoldSide side0(m->getBody0()), side1(m->getBody1());
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kContactOffset) continue;
      Collider* c0 = side0.Resolve(p.m_index0);
      Collider* c1 = side1.Resolve(p.m_index1);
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
      RecordPoint(point, p.getAppliedImpulse());
    }
  }
  GatherEmulatedContacts();
  // Sorting the runs by key and first point keeps each pair's points in the order Bullet gave
  // them, as sorting the points would, at a fraction of the cost.
  std::sort(m_runs.begin(), m_runs.end(), [](const PointRun& x, const PointRun& y) {
    return x.key != y.key ? x.key < y.key : x.first < y.first;
  });

  m_pairs.clear();
  m_contactPool.clear();
  for (size_t i = 0; i < m_runs.size();) {
    const PointRun& first = m_runs[i];
    PairRecord pair{first.key,
                    first.a,
                    first.b,
                    first.a->attachedRigidbody(),
                    first.b->attachedRigidbody(),
                    first.a->isTrigger() || first.b->isTrigger(),
                    uint32_t(m_contactPool.size()),
                    0,
                    Vec3(0.0f)};
    for (; i < m_runs.size() && m_runs[i].key == pair.key; ++i)
      for (uint32_t k = m_runs[i].first; k < m_runs[i].first + m_runs[i].count; ++k) {
        m_contactPool.push_back(m_points[k].point);
        pair.impulseOnA += m_points[k].point.normal * m_points[k].impulse;
      }
    pair.pointCount = uint32_t(m_contactPool.size()) - pair.firstPoint;
    m_pairs.push_back(pair);
  }
}

// The corners of bodies held up by the emulated ground, reported as a manifold's points are.
void PhysicsWorld::GatherEmulatedContacts() {
  for (const GroundEmulation::Contact& c : m_bullet->ground.contacts()) {
    const bool bodyFirst = c.bodyCollider->physicsId() < c.ground->physicsId();
    Collider* a = bodyFirst ? c.bodyCollider : c.ground;
    Collider* b = bodyFirst ? c.ground : c.bodyCollider;
    ContactPoint point;
    point.point = c.point;
    point.normal = Vec3(0.0f, bodyFirst ? 1.0f : -1.0f, 0.0f);
    point.separation = c.gap;
    point.thisCollider = a;
    point.otherCollider = b;
    RecordPoint(point, c.normalImpulse);
  }
}

// A point joins the run of its pair when it follows one of that pair's points, as within a
// manifold; otherwise it starts a new run.
void PhysicsWorld::RecordPoint(const ContactPoint& point, float impulse) {
  Collider* a = point.thisCollider;
  Collider* b = point.otherCollider;
  const uint64_t key = PairKey(*a, *b);
  if (m_runs.empty() || m_runs.back().key != key)
    m_runs.push_back({key, uint32_t(m_points.size()), 0, a, b});
  ++m_runs.back().count;
  m_points.push_back({point, impulse});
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
    } else if (m_pairs[j].trigger != m_previousPairs[i].trigger) {
      // A collider turned into a trigger or back: the old kind of contact ends, the new begins.
      Deliver(m_previousPairs[i++], Phase::Exit);
      Deliver(m_pairs[j++], Phase::Enter);
    } else {
      Deliver(m_pairs[j++], Phase::Stay);
      ++i;
    }
  }
  std::swap(m_previousPairs, m_pairs);
}

namespace {
// Calls `f` on every enabled component of an active object that has contact methods; callbacks
// may add components.
template <typename F>
void SendTo(GameObject& object, F&& f) {
  const auto& components = object.components();
  for (size_t k = 0; k < components.size(); ++k) {
    Component* c = components[k].get();
    if (c->hearsContacts() && c->isActiveAndEnabled()) f(*c);
  }
}

bool HearsContacts(const GameObject& object) {
  return std::ranges::any_of(object.components(), [](const auto& c) { return c->hearsContacts(); });
}
}  // namespace

void PhysicsWorld::Deliver(const PairRecord& pair, Phase phase) {
  Collider* a = pair.a.Get();
  Collider* b = pair.b.Get();
  if (!a || !b) return;  // one side was removed: no more events for this pair
  if (a->m_withdrawn || b->m_withdrawn) return;  // one side is going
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

  // Most objects (the ground, walls) have nothing that hears contacts: skip their side whole.
  auto listens = [](const Collider& self, const Rigidbody* body) {
    return HearsContacts(self.gameObject()) || (body && HearsContacts(body->gameObject()));
  };
  const std::span<const ContactPoint> contacts(m_contactPool.data() + pair.firstPoint,
                                               phase == Phase::Exit ? 0 : pair.pointCount);
  if (listens(*a, bodyA)) deliverSide(*a, bodyA, *b, bodyB, contacts, pair.impulseOnA);
  if (!listens(*b, bodyB)) return;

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
