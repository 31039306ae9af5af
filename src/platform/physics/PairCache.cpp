#include "platform/physics/PairCache.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace engine {

namespace {
btCollisionObject& ObjectOf(btBroadphaseProxy* proxy) {
  return *static_cast<btCollisionObject*>(proxy->m_clientObject);
}
}  // namespace

btBroadphasePair* PairCache::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  const int before = getNumOverlappingPairs();
  btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
  if (getNumOverlappingPairs() != before) Connect(a, b);
  return pair;
}

void* PairCache::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                       btDispatcher* dispatcher) {
  const int before = getNumOverlappingPairs();
  void* userData = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
  if (getNumOverlappingPairs() != before) Disconnect(a, b);
  return userData;
}

void PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  // Bullet's sweep cleans them from the front of the pair array to the back: so do we, as
  // releasing a pair's manifolds reorders the dispatcher's list of them.
  ForEachPairOf(proxy, [&](btBroadphasePair& pair) { cleanOverlappingPair(pair, dispatcher); });
}

void PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                      btDispatcher* dispatcher) {
  // Removing a pair moves the last one into its place. Bullet's sweep walks the array from the
  // front and looks again at the place it just emptied, so when the pair moved in is one of this
  // object's too, it goes next; otherwise the sweep goes on to the next of the object's pairs.
  const std::vector<int>& indices = SortedPairIndices(proxy);
  size_t front = 0, back = indices.size();
  while (front < back) {
    const int last = getNumOverlappingPairs() - 1;
    btBroadphasePair& pair = getOverlappingPairArray()[indices[front]];
    removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    if (back - 1 > front && indices[back - 1] == last) {
      --back;
    } else {
      ++front;
    }
  }
}

PairCache::Links* PairCache::ListOf(btBroadphaseProxy* proxy) {
  const int slot = ObjectOf(proxy).getUserIndex3();
  return slot >= 0 ? &m_lists[size_t(slot)] : nullptr;
}

PairCache::Links& PairCache::ListFor(btBroadphaseProxy* proxy) {
  if (Links* links = ListOf(proxy)) return *links;
  int slot;
  if (m_freeSlots.empty()) {
    slot = int(m_lists.size());
    m_lists.emplace_back();
  } else {
    slot = m_freeSlots.back();
    m_freeSlots.pop_back();
  }
  ObjectOf(proxy).setUserIndex3(slot);
  return m_lists[size_t(slot)];
}

void PairCache::Connect(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  ListFor(a);
  Links& linksB = ListFor(b);
  Links& linksA = *ListOf(a);  // making b's list may have moved a's
  linksA.push_back({b, uint32_t(linksB.size())});
  linksB.push_back({a, uint32_t(linksA.size() - 1)});
}

void PairCache::Disconnect(btBroadphaseProxy* a, btBroadphaseProxy* b) {
  Links* linksA = ListOf(a);
  Links* linksB = ListOf(b);
  if (!linksA || !linksB) return;
  // Search the shorter list: the ground is in thousands of pairs, a coin in a few.
  if (linksB->size() < linksA->size()) {
    std::swap(a, b);
    std::swap(linksA, linksB);
  }
  const auto it = std::find_if(linksA->begin(), linksA->end(),
                               [b](const Link& link) { return link.other == b; });
  if (it == linksA->end()) return;
  const uint32_t backAt = it->back;
  Drop(a, *linksA, uint32_t(it - linksA->begin()));
  Drop(b, *linksB, backAt);
}

void PairCache::Drop(btBroadphaseProxy* proxy, Links& links, uint32_t at) {
  // The last link fills the gap; its mirror learns the new place.
  if (at + 1 != links.size()) {
    links[at] = links.back();
    const Link& moved = links[at];
    if (Links* mirror = ListOf(moved.other)) (*mirror)[moved.back].back = at;
  }
  links.pop_back();
  if (!links.empty()) return;
  btCollisionObject& object = ObjectOf(proxy);
  m_freeSlots.push_back(object.getUserIndex3());
  object.setUserIndex3(-1);
}

const std::vector<int>& PairCache::SortedPairIndices(btBroadphaseProxy* proxy) {
  m_indices.clear();
  if (const Links* links = ListOf(proxy)) {
    const btBroadphasePair* start = &getOverlappingPairArray()[0];
    for (const Link& link : *links)
      if (const btBroadphasePair* pair = findPair(proxy, link.other))
        m_indices.push_back(int(pair - start));
  }
  std::sort(m_indices.begin(), m_indices.end());
  return m_indices;
}

}  // namespace engine
