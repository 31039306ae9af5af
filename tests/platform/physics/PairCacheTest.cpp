#include "platform/physics/PairCache.h"

#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// A bare Bullet world over Bullet's own pair cache or over ours, filled and emptied in the same
// order: a ground slab and a heap of boxes falling onto it and onto each other.
class Heap {
 public:
  explicit Heap(btOverlappingPairCache* cache) : m_broadphase(cache) {
    m_world.setGravity(btVector3(0, -9.81f, 0));
    m_groundShape = std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50));
    m_boxShape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_groundShape.get());
    info.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
    Add(info);
  }
  ~Heap() {
    for (auto& body : m_bodies)
      if (body) m_world.removeRigidBody(body.get());
  }

  void AddBox(const btVector3& at) {
    btVector3 inertia;
    m_boxShape->calculateLocalInertia(1, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, m_boxShape.get(), inertia);
    info.m_startWorldTransform.setOrigin(at);
    Add(info);
  }
  void Remove(size_t index) {
    if (!m_bodies[index]) return;
    m_world.removeRigidBody(m_bodies[index].get());
    m_bodies[index].reset();
  }
  void Step() { m_world.stepSimulation(0.02f, 0, 0.02f); }
  size_t size() const { return m_bodies.size(); }
  btRigidBody* body(size_t index) const { return m_bodies[index].get(); }
  btDiscreteDynamicsWorld& world() { return m_world; }

  // Bullet's lists in their order: pairs by their objects' ids, manifolds likewise, and where
  // every body is.
  std::vector<int> Lists() {
    std::vector<int> out;
    const btBroadphasePairArray& pairs = m_world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
      out.insert(out.end(), {IdOf(pairs[i].m_pProxy0->m_clientObject),
                             IdOf(pairs[i].m_pProxy1->m_clientObject)});
    out.push_back(-1);
    for (int i = 0; i < m_dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = m_dispatcher.getManifoldByIndexInternal(i);
      out.insert(out.end(), {IdOf(m->getBody0()), IdOf(m->getBody1()), m->getNumContacts()});
    }
    out.push_back(-1);
    for (const auto& body : m_bodies) {
      if (!body) continue;
      const btVector3& p = body->getWorldTransform().getOrigin();
      int bits[3];
      std::memcpy(bits, &p[0], sizeof(bits));
      out.insert(out.end(), bits, bits + 3);
    }
    return out;
  }

 private:
  void Add(const btRigidBody::btRigidBodyConstructionInfo& info) {
    m_bodies.push_back(std::make_unique<btRigidBody>(info));
    m_bodies.back()->setUserIndex(int(m_bodies.size()) - 1);
    m_world.addRigidBody(m_bodies.back().get());
  }
  static int IdOf(const void* object) {
    return static_cast<const btCollisionObject*>(object)->getUserIndex();
  }

  btDefaultCollisionConfiguration m_configuration;
  btCollisionDispatcher m_dispatcher{&m_configuration};
  btDbvtBroadphase m_broadphase;
  btSequentialImpulseConstraintSolver m_solver;
  btDiscreteDynamicsWorld m_world{&m_dispatcher, &m_broadphase, &m_solver, &m_configuration};
  std::unique_ptr<btCollisionShape> m_groundShape, m_boxShape;
  std::vector<std::unique_ptr<btRigidBody>> m_bodies;
};

// Objects leaving through their own pairs must leave Bullet's pair and manifold lists, and with
// them the whole simulation, exactly as Bullet's sweep over every pair would.
TEST(PairCacheTest, ObjectsLeaveExactlyAsBulletsOwnSweepWouldHaveThemLeave) {
  btHashedOverlappingPairCache bulletsCache;
  engine::PairCache ours;
  Heap reference(&bulletsCache), heap(&ours);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
  for (int step = 0; step < 300; ++step) {
    // A few boxes dropped into a tight heap, so that many pairs share objects, and a few
    // removed, the ground among them near the end.
    if (step < 200 && step % 2 == 0) {
      const btVector3 at(spread(random), 2.0f + float(step % 7), spread(random));
      reference.AddBox(at);
      heap.AddBox(at);
    }
    if (step % 5 == 4) {
      const size_t index = 1 + random() % (heap.size() - 1);
      reference.Remove(index);
      heap.Remove(index);
    }
    if (step == 250) {
      reference.Remove(0);
      heap.Remove(0);
    }
    reference.Step();
    heap.Step();
    ASSERT_EQ(heap.Lists(), reference.Lists()) << "step " << step;
  }
  EXPECT_GT(bulletsCache.getNumOverlappingPairs(), 20);  // the heap stayed crowded
}

TEST(PairCacheTest, EachObjectKnowsExactlyThePairsItIsIn) {
  engine::PairCache cache;
  Heap heap(&cache);
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 5; ++column)
      heap.AddBox(btVector3(float(column), 1.0f + float(row), 0));
  for (int step = 0; step < 50; ++step) heap.Step();
  heap.Remove(7);
  heap.Remove(22);
  heap.Step();

  const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
  for (size_t i = 0; i < heap.size(); ++i) {
    btRigidBody* body = heap.body(i);
    if (!body) continue;
    btBroadphaseProxy* proxy = body->getBroadphaseHandle();
    std::vector<const btBroadphasePair*> expected, found;
    for (int k = 0; k < pairs.size(); ++k)
      if (pairs[k].m_pProxy0 == proxy || pairs[k].m_pProxy1 == proxy) expected.push_back(&pairs[k]);
    cache.ForEachPairOf(proxy, [&](btBroadphasePair& pair) { found.push_back(&pair); });
    EXPECT_EQ(found, expected) << "body " << i;
  }
}

}  // namespace
