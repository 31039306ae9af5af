#include "platform/physics/SplitBroadphase.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

namespace {
// Offers the pairs of one proxy with the leaves of a tree to the pair cache, which filters them.
struct PairWith : btDbvt::ICollide {
  btOverlappingPairCache* pairs;
  btDbvtProxy* proxy;
  int found = 0;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other == proxy) return;
    ++found;
    // The lower id first, as Bullet's tree broadphase offers them.
    if (proxy->m_uniqueId < other->m_uniqueId)
      pairs->addOverlappingPair(proxy, other);
    else
      pairs->addOverlappingPair(other, proxy);
  }
};

void PairWithTree(btDbvtBroadphase& tree, PairWith& pairWith) {
  const btDbvtVolume& volume = pairWith.proxy->leaf->volume;
  for (btDbvt& set : tree.m_sets) set.collideTV(set.m_root, volume, pairWith);
}

int LeafCount(const btDbvtBroadphase& tree) {
  return tree.m_sets[0].m_leaves + tree.m_sets[1].m_leaves;
}

// Calls `f` on every proxy of a tree, through its lists of stages.
template <typename F>
void ForEachProxy(btDbvtBroadphase& tree, F&& f) {
  for (btDbvtProxy* root : tree.m_stageRoots)
    for (btDbvtProxy* proxy = root; proxy; proxy = proxy->links[1]) f(proxy);
}

const btCollisionObject& ObjectOf(const btBroadphaseProxy* proxy) {
  return *static_cast<const btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

SplitBroadphase::SplitBroadphase(btOverlappingPairCache* pairs, const Sorter& sorter)
    : m_pairs(pairs), m_sorter(sorter), m_solids(pairs) {}

SplitBroadphase::~SplitBroadphase() = default;

SplitBroadphase::TriggerSet* SplitBroadphase::FindSet(uint32_t meets) const {
  for (const auto& set : m_triggerSets)
    if (set->meets == meets) return set.get();
  return nullptr;
}

SplitBroadphase::TriggerSet& SplitBroadphase::SetFor(uint32_t meets) {
  if (TriggerSet* set = FindSet(meets)) return *set;
  m_triggerSets.push_back(std::make_unique<TriggerSet>(meets, m_pairs));
  return *m_triggerSets.back();
}

btDbvtBroadphase& SplitBroadphase::TreeOf(btBroadphaseProxy* proxy) {
  if (!m_sorter.IsTrigger(ObjectOf(proxy))) return m_solids;
  const btDbvtNode* node = static_cast<btDbvtProxy*>(proxy)->leaf;
  while (node->parent) node = node->parent;
  for (const auto& set : m_triggerSets)
    for (const btDbvt& tree : set->tree.m_sets)
      if (tree.m_root == node) return set->tree;
  return m_solids;  // not reached: every trigger's leaf hangs from its set's tree
}

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
  const auto& object = *static_cast<const btCollisionObject*>(userPtr);
  btDbvtBroadphase& tree =
      m_sorter.IsTrigger(object) ? SetFor(m_sorter.TriggerMeets(object)).tree : m_solids;
  // One sequence of ids over all trees: the pair cache tells proxies apart by id.
  tree.m_gid = m_solids.m_gid;
  btBroadphaseProxy* proxy = tree.createProxy(
      aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
  m_solids.m_gid = tree.m_gid;
  return proxy;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  TreeOf(proxy).destroyProxy(proxy, dispatcher);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
  // Called for every moving object in every step: a trigger's set is found by what it meets,
  // not by the walk up its tree. What it meets changes only just before its proxy is made anew
  // (its layer, its exclusions or the collision matrix change, then the proxy goes), and only
  // going looks its tree up while that may be stale.
  const btCollisionObject& object = ObjectOf(proxy);
  btDbvtBroadphase* tree = &m_solids;
  if (m_sorter.IsTrigger(object)) {
    TriggerSet* set = FindSet(m_sorter.TriggerMeets(object));
    tree = set ? &set->tree : &TreeOf(proxy);
  }
  tree->setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
  m_solids.rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  for (const auto& set : m_triggerSets)
    set->tree.rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
}

void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
  m_solids.aabbTest(aabbMin, aabbMax, callback);
  for (const auto& set : m_triggerSets) set->tree.aabbTest(aabbMin, aabbMax, callback);
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  PairTriggers();
  // The solid objects pair among themselves, then stale pairs are cleaned up, triggers' too.
  m_solids.calculateOverlappingPairs(dispatcher);
}

void SplitBroadphase::PairTriggers() {
  for (auto& objects : m_onLayers) objects.clear();
  ForEachProxy(m_solids, [this](btDbvtProxy* proxy) {
    m_onLayers[m_sorter.Layer(ObjectOf(proxy)) & 31].push_back(proxy);
  });
  PairWith pairWith;
  pairWith.pairs = m_pairs;
  for (const auto& set : m_triggerSets) {
    btDbvtBroadphase& tree = set->tree;
    const int triggers = LeafCount(tree);
    if (triggers == 0) continue;
    tree.m_sets[0].optimizeIncremental(1 + (tree.m_sets[0].m_leaves * tree.m_dupdates) / 100);
    int met = 0;
    for (int layer = 0; layer < 32; ++layer)
      if ((set->meets >> layer) & 1u) met += int(m_onLayers[layer].size());
    if (met <= triggers) {
      // Few objects on the layers the triggers meet (the player's car): they look for the
      // triggers about them.
      for (int layer = 0; layer < 32; ++layer) {
        if (!((set->meets >> layer) & 1u)) continue;
        for (btDbvtProxy* object : m_onLayers[layer]) {
          pairWith.proxy = object;
          PairWithTree(tree, pairWith);
        }
      }
    } else {
      // Few triggers (the hazards on the road): each looks for what it meets.
      ForEachProxy(tree, [&](btDbvtProxy* trigger) {
        pairWith.proxy = trigger;
        PairWithTree(m_solids, pairWith);
      });
    }
  }
  // Bullet's clean-up looks at as many pairs in a step as were found in it, at least: a stale
  // pair keeps its last contact points, so a trigger would never see the other leave.
  m_solids.m_newpairs += pairWith.found;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  m_solids.getBroadphaseAabb(aabbMin, aabbMax);
  for (const auto& set : m_triggerSets) {
    if (LeafCount(set->tree) == 0) continue;
    btVector3 min, max;
    set->tree.getBroadphaseAabb(min, max);
    aabbMin.setMin(min);
    aabbMax.setMax(max);
  }
}

void SplitBroadphase::resetPool(btDispatcher* dispatcher) {
  m_solids.resetPool(dispatcher);
  for (const auto& set : m_triggerSets) set->tree.resetPool(dispatcher);
}

}  // namespace engine
