#pragma once

#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

// Bullet's hashed pair cache that also keeps, for every object, the pairs it is in. Bullet finds
// the pairs of an object that leaves the world by sweeping every pair, twice; with tens of
// thousands of pairs and objects coming and going in every step, that sweep grows with the square
// of the crowd. Here leaving touches only the object's own pairs, cleaned and removed in the
// order the sweep would take them, so Bullet's lists come out exactly as before.
//
// An object's list is found through its user index 3, which the cache owns.
class PairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                              btDispatcher* dispatcher) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                             btDispatcher* dispatcher) override;

  // Calls `f(pair)` on every pair the object is in.
  template <typename F>
  void ForEachPairOf(btBroadphaseProxy* proxy, F&& f) {
    for (int index : SortedPairIndices(proxy)) f(getOverlappingPairArray()[index]);
  }

 private:
  // One side of a pair: the other object, and where this pair sits in the other's list.
  struct Link {
    btBroadphaseProxy* other;
    uint32_t back;
  };
  using Links = std::vector<Link>;

  Links* ListOf(btBroadphaseProxy* proxy);
  Links& ListFor(btBroadphaseProxy* proxy);
  void Connect(btBroadphaseProxy* a, btBroadphaseProxy* b);
  void Disconnect(btBroadphaseProxy* a, btBroadphaseProxy* b);
  void Drop(btBroadphaseProxy* proxy, Links& links, uint32_t at);
  // The places of the object's pairs in the pair array, lowest first.
  const std::vector<int>& SortedPairIndices(btBroadphaseProxy* proxy);

  // Lists by slot; a slot whose object left all its pairs is free again, its memory kept.
  std::vector<Links> m_lists;
  std::vector<int> m_freeSlots;
  std::vector<int> m_indices;
};

}  // namespace engine
