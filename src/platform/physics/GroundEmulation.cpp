#include "platform/physics/GroundEmulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
// As Bullet's solver: the share of a penetration pushed out per step, the part of the last
// step's grip a step starts from, and the rounds over the grip.
constexpr float kErrorReduction = 0.2f;
constexpr float kWarmStart = 0.85f;
constexpr int kFrictionIterations = 10;
// A ground's top counts as level when its up axis is this close to the vertical.
constexpr float kLevel = 1e-4f;
// A held body rests this far into the ground, so that a real contact taking over finds it
// touching: Bullet's box test reports no contact for boxes that only just meet.
constexpr float kRestingDepth = 0.0005f;

const btBoxShape& BoxOf(const btCollisionObject& object) {
  return *static_cast<const btBoxShape*>(object.getCollisionShape());
}
}  // namespace

bool GroundEmulation::IsFlatGround(const btCollisionObject& object) {
  if (object.getUserIndex() != PhysicsWorld::kColliderKind) return false;
  const auto& collider = *static_cast<const Collider*>(object.getUserPointer());
  if (!collider.m_flatGround || collider.m_isTrigger || collider.m_withdrawn) return false;
  if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  return std::abs(object.getWorldTransform().getBasis()[1][1]) > 1.0f - kLevel;
}

bool GroundEmulation::FindFootprint(const Rigidbody& body, Footprint& footprint) {
  if (body.m_colliders.size() != 1) return false;
  const btCollisionShape* shape = body.m_colliders[0]->m_shape.get();
  if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const btTransform& centre = body.m_body->getCenterOfMassTransform();
  const btTransform box =
      body.m_usesCompound ? centre * body.m_compound->getChildTransform(0) : centre;
  if (box.getBasis()[1][1] < std::cos(glm::radians(kMaxTiltDegrees))) return false;
  const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
  constexpr float kSigns[GroundSupport::kCorners][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < GroundSupport::kCorners; ++i)
    footprint.corners[size_t(i)] =
        bt::ToVec3(box * btVector3(kSigns[i][0] * half.x(), -half.y(), kSigns[i][1] * half.z()));
  footprint.centerOfMass = bt::ToVec3(centre.getOrigin());
  return true;
}

int GroundEmulation::GroundUnder(const GroundSupport& support, const Vec3& point, float& gap) {
  int found = -1;
  gap = std::numeric_limits<float>::max();
  for (int i = 0; i < support.groundCount; ++i) {
    const Collider* ground = support.grounds[size_t(i)].Get();
    if (!ground || !ground->m_object || !IsFlatGround(*ground->m_object)) continue;
    const btTransform& pose = ground->m_object->getWorldTransform();
    const btVector3 half = BoxOf(*ground->m_object).getHalfExtentsWithMargin();
    const btVector3 local = pose.invXform(bt::ToBt(point));
    if (std::abs(local.x()) > half.x() || std::abs(local.z()) > half.z()) continue;
    // Of overlapping grounds, the highest top carries the body.
    const float above = point.y - (pose.getOrigin().y() + half.y());
    if (above < gap) {
      gap = above;
      found = i;
    }
  }
  return found;
}

bool GroundEmulation::Grounded(const Rigidbody& body, const Footprint& footprint) {
  for (const Vec3& corner : footprint.corners) {
    float gap = 0.0f;
    if (GroundUnder(body.m_ground, corner, gap) < 0) return false;
    if (gap > PhysicsWorld::kContactOffset || gap < -kMaxDepth) return false;
  }
  return true;
}

void GroundEmulation::BeginStep() {
  m_held.clear();
  m_considered.clear();
}

void GroundEmulation::Consider(Rigidbody& body) {
  if (!body.m_emulateGroundContact) return;
  m_considered.push_back(&body);
  GroundSupport& support = body.m_ground;
  if (!body.m_inBullet || body.m_withdrawn || body.m_isKinematic) {
    support = GroundSupport{};
    return;
  }
  const btRigidBody& rb = *body.m_body;
  if (!rb.isActive()) {
    // Asleep it keeps its footing, and its contacts go on.
    if (support.emulated) m_held.push_back(&body);
    return;
  }
  Footprint footprint;
  const bool standing =
      body.m_freeRotationAxis == 1 && FindFootprint(body, footprint) && Grounded(body, footprint);
  const bool still = std::abs(rb.getLinearVelocity().y()) <= kSettledSpeed;
  support.settledSteps = standing && (support.emulated || still) ? support.settledSteps + 1 : 0;
  support.emulated = !support.touchedOther && support.settledSteps >= kSettleSteps;
  if (!support.emulated) {
    support.corners = {};
  } else {
    m_held.push_back(&body);
    // Static or dynamic friction by each corner's slip, as for a real contact point.
    for (size_t i = 0; i < footprint.corners.size(); ++i) {
      btVector3 slip =
          rb.getVelocityInLocalPoint(bt::ToBt(footprint.corners[i] - footprint.centerOfMass));
      slip.setY(0.0f);
      support.corners[i].sliding =
          slip.length2() > PhysicsWorld::kSlidingSpeed * PhysicsWorld::kSlidingSpeed;
    }
  }
  support.groundCount = 0;  // the step's broad phase lists them anew
}

bool GroundEmulation::TakesOver(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  auto asksForIt = [](const btCollisionObject& o) {
    return o.getUserIndex() == PhysicsWorld::kBodyKind &&
           static_cast<const Rigidbody*>(o.getUserPointer())->m_emulateGroundContact;
  };
  btCollisionObject* bodyObject = nullptr;
  btCollisionObject* groundObject = nullptr;
  if (asksForIt(*a) && IsFlatGround(*b)) {
    bodyObject = a;
    groundObject = b;
  } else if (asksForIt(*b) && IsFlatGround(*a)) {
    bodyObject = b;
    groundObject = a;
  } else {
    return false;
  }
  if (!dispatcher.needsCollision(a, b)) return false;
  GroundSupport& support = static_cast<Rigidbody*>(bodyObject->getUserPointer())->m_ground;
  auto* ground = static_cast<Collider*>(groundObject->getUserPointer());
  const auto noted = support.grounds.begin() + support.groundCount;
  if (support.groundCount < GroundSupport::kMaxGrounds &&
      std::find(support.grounds.begin(), noted, Ref<Collider>(ground)) == noted)
    support.grounds[size_t(support.groundCount++)] = ground;
  if (!support.emulated) return false;
  if (pair.m_algorithm) {
    // As Bullet's pair cache lets a pair go: the algorithm takes its contact manifolds along.
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
  }
  return true;
}

void GroundEmulation::ReleaseNearOthers(btOverlappingPairCache& pairs, btDispatcher& dispatcher) {
  if (m_held.empty()) return;
  bool released = false;
  auto release = [&released](const btCollisionObject& self, const btCollisionObject& other) {
    // An asleep body is not moved by the emulation: a contact waking it finds it real.
    if (self.getUserIndex() != PhysicsWorld::kBodyKind || !self.isActive() ||
        !other.hasContactResponse() || IsFlatGround(other))
      return;
    GroundSupport& support = static_cast<Rigidbody*>(self.getUserPointer())->m_ground;
    if (!support.emulated) return;
    support.emulated = false;
    support.corners = {};
    released = true;
  };
  const btBroadphasePairArray& array = pairs.getOverlappingPairArray();
  for (int i = 0; i < array.size(); ++i) {
    const auto* a = static_cast<const btCollisionObject*>(array[i].m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(array[i].m_pProxy1->m_clientObject);
    if (!dispatcher.needsCollision(a, b)) continue;
    release(*a, *b);
    release(*b, *a);
  }
  if (released)
    std::erase_if(m_held, [](const Rigidbody* body) { return !body->m_ground.emulated; });
}

void GroundEmulation::Apply(float dt) {
  for (Rigidbody* body : m_held)
    if (body->m_body->isActive()) Hold(*body, dt);
}

void GroundEmulation::Hold(Rigidbody& body, float dt) {
  GroundSupport& support = body.m_ground;
  btRigidBody& rb = *body.m_body;
  Footprint footprint;
  if (!FindFootprint(body, footprint)) {
    support.corners = {};
    return;
  }
  int standing = 0;
  float lowest = std::numeric_limits<float>::max();
  for (size_t i = 0; i < footprint.corners.size(); ++i) {
    GroundSupport::Corner& corner = support.corners[i];
    const Vec3& p = footprint.corners[i];
    float gap = 0.0f;
    const int ground = GroundUnder(support, p, gap);
    corner.ground = ground >= 0 && gap <= PhysicsWorld::kContactOffset ? ground : -1;
    corner.gap = gap;
    corner.point = Vec3(p.x, p.y - 0.5f * gap, p.z);
    corner.normalImpulse = 0.0f;
    if (corner.ground < 0) {
      corner.frictionX = corner.frictionZ = 0.0f;
      continue;
    }
    ++standing;
    lowest = std::min(lowest, gap);
  }
  if (standing == 0) return;

  // The push: no faster down than to the resting depth; out of anything deeper at Bullet's
  // rate.
  btVector3 v = rb.getLinearVelocity();
  btVector3 w = rb.getAngularVelocity();
  const float invMass = rb.getInvMass();
  const float excess = -lowest - kRestingDepth;  // below the resting depth
  const float floor = excess < 0.0f ? excess / dt : excess * kErrorReduction / dt;
  const float push = std::max(0.0f, floor - v.y()) / invMass;
  v.setY(v.y() + push * invMass);
  const float share = push / float(standing);

  // The grip: two rows per standing corner, along world x and z (the directions Bullet's
  // solver uses on a level contact), solved in turn over several rounds, each impulse within
  // its corner's share of the push times the friction. Only the turn about the vertical is
  // free, so a row moves the body along its axis and turns it by its arm.
  struct Row {
    GroundSupport::Corner* corner;
    bool alongX;
    float arm, limit, invK, impulse;
  };
  std::array<Row, 2 * GroundSupport::kCorners> rows;
  size_t count = 0;
  const float invInertia = rb.getInvInertiaTensorWorld()[1][1];
  const PhysicMaterial& own = body.m_colliders[0]->effectiveMaterial();
  for (size_t i = 0; i < footprint.corners.size(); ++i) {
    GroundSupport::Corner& corner = support.corners[i];
    if (corner.ground < 0) continue;
    corner.normalImpulse = share;
    const Collider* ground = support.grounds[size_t(corner.ground)].Get();
    const float limit =
        share * PhysicsWorld::CombinedFriction(own, ground->effectiveMaterial(), corner.sliding);
    const Vec3 r = footprint.corners[i] - footprint.centerOfMass;
    for (const bool alongX : {true, false}) {
      const float arm = alongX ? r.z : -r.x;
      const float start = kWarmStart * (alongX ? corner.frictionX : corner.frictionZ);
      rows[count++] = {&corner, alongX, arm, limit, 1.0f / (invMass + arm * arm * invInertia),
                       start};
    }
  }
  auto applyImpulse = [&](const Row& row, float impulse) {
    (row.alongX ? v[0] : v[2]) += impulse * invMass;
    w[1] += impulse * row.arm * invInertia;
  };
  for (size_t k = 0; k < count; ++k) applyImpulse(rows[k], rows[k].impulse);
  for (int round = 0; round < kFrictionIterations; ++round) {
    for (size_t k = 0; k < count; ++k) {
      Row& row = rows[k];
      const float slide = (row.alongX ? v.x() : v.z()) + w.y() * row.arm;
      const float impulse = std::clamp(row.impulse - slide * row.invK, -row.limit, row.limit);
      applyImpulse(row, impulse - row.impulse);
      row.impulse = impulse;
    }
  }
  for (size_t k = 0; k < count; ++k)
    (rows[k].alongX ? rows[k].corner->frictionX : rows[k].corner->frictionZ) = rows[k].impulse;
  rb.setLinearVelocity(v);
  rb.setAngularVelocity(w);
}

void GroundEmulation::CollectContacts(btCollisionDispatcher& dispatcher) {
  for (Rigidbody* body : m_considered) body->m_ground.touchedOther = false;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    auto note = [](const btCollisionObject* self, const btCollisionObject* other) {
      // Triggers push nothing: only solid contacts count.
      if (self->getUserIndex() != PhysicsWorld::kBodyKind || IsFlatGround(*other) ||
          !other->hasContactResponse())
        return;
      auto* body = static_cast<Rigidbody*>(self->getUserPointer());
      if (body->m_emulateGroundContact) body->m_ground.touchedOther = true;
    };
    note(m->getBody0(), m->getBody1());
    note(m->getBody1(), m->getBody0());
  }
  m_contacts.clear();
  for (Rigidbody* body : m_held) {
    const GroundSupport& support = body->m_ground;
    if (body->m_colliders.empty()) continue;
    for (const GroundSupport::Corner& corner : support.corners) {
      if (corner.ground < 0) continue;
      Collider* ground = support.grounds[size_t(corner.ground)].Get();
      if (!ground) continue;
      m_contacts.push_back(
          {body, body->m_colliders[0], ground, corner.point, corner.gap, corner.normalImpulse});
    }
  }
}

}  // namespace engine
