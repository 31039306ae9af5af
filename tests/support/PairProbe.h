#pragma once

#include <btBulletDynamicsCommon.h>

#include <set>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

// The objects whose colliders the physics pairs with `collider` now: every pair costs the step
// and the removal, whether or not it would ever report.
inline std::set<std::string> PairedWith(const engine::Collider& collider) {
  std::set<std::string> names;
  const btBroadphasePairArray& pairs =
      engine::PhysicsWorld::Current().dynamicsWorld().getPairCache()->getOverlappingPairArray();
  auto resolve = [](const btBroadphaseProxy* proxy) {
    return engine::PhysicsWorld::ResolveCollider(
        static_cast<const btCollisionObject*>(proxy->m_clientObject), -1);
  };
  for (int i = 0; i < pairs.size(); ++i) {
    const engine::Collider* a = resolve(pairs[i].m_pProxy0);
    const engine::Collider* b = resolve(pairs[i].m_pProxy1);
    if (a == &collider && b) names.insert(b->gameObject().name());
    if (b == &collider && a) names.insert(a->gameObject().name());
  }
  return names;
}
