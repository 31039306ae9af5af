#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

class btCollisionObject;

namespace engine {

// Bullet's tree broadphase with the triggers kept out of the tree that the solid objects walk.
// Triggers never pair with each other, and most meet only a few layers (a near-miss zone or a
// coin's reach meets the player's car alone), yet in one tree every police car walks the crowd
// of zones and reaches about it in every step. Here each set of triggers that meet the same
// layers has a tree of its own, and is paired in each step from whichever side is smaller: the
// objects on the layers the set meets look into its tree, or its triggers look into the tree of
// the solid objects. The solid objects pair among themselves as in Bullet's broadphase, and all
// pairs go to one pair cache; ids come from one sequence, as with a single tree.
class SplitBroadphase : public btBroadphaseInterface {
 public:
  // What the broadphase needs to know of an object: whether it is a trigger (for as long as it
  // is in the broadphase), the layers (a mask) whose objects a trigger may meet, and its layer.
  struct Sorter {
    virtual ~Sorter() = default;
    virtual bool IsTrigger(const btCollisionObject& object) const = 0;
    virtual uint32_t TriggerMeets(const btCollisionObject& object) const = 0;
    virtual int Layer(const btCollisionObject& object) const = 0;
  };

  SplitBroadphase(btOverlappingPairCache* pairs, const Sorter& sorter);
  ~SplitBroadphase() override;

  // The tree of the solid objects (settings such as deferred pairing apply to it).
  btDbvtBroadphase& solids() { return m_solids; }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                 btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0),
               const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return m_pairs; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return m_pairs; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;
  void printStats() override {}

 private:
  // Triggers that meet the same layers.
  struct TriggerSet {
    uint32_t meets;
    btDbvtBroadphase tree;
    TriggerSet(uint32_t meets, btOverlappingPairCache* pairs) : meets(meets), tree(pairs) {
      tree.m_deferedcollide = true;
    }
  };

  // The tree a proxy lives in: the one whose root its leaf hangs from.
  btDbvtBroadphase& TreeOf(btBroadphaseProxy* proxy);
  TriggerSet* FindSet(uint32_t meets) const;
  TriggerSet& SetFor(uint32_t meets);
  void PairTriggers();

  btOverlappingPairCache* m_pairs;
  const Sorter& m_sorter;
  btDbvtBroadphase m_solids;
  std::vector<std::unique_ptr<TriggerSet>> m_triggerSets;
  // Scratch of PairTriggers: for each layer, the solid objects on it in this step.
  std::vector<btDbvtProxy*> m_onLayers[32];
};

}  // namespace engine
