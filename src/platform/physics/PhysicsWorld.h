#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/Collision.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btManifoldPoint;

namespace engine {

class Collider;
class Rigidbody;
struct PhysicMaterial;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

// Every layer except "Ignore Raycast" (2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;

// The engine's physics scene over a Bullet dynamics world: bodies, static and trigger colliders,
// 32 named layers with a collision matrix, queries, and after each fixed step the pose write-back
// and the contact and trigger callbacks. Get it with Engine::Current().Module<PhysicsWorld>().
class PhysicsWorld : public EngineModule, public FixedStepSystem {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Current() { return Engine::Current().Module<PhysicsWorld>(); }

  void Step(float dt) override;

  Vec3 gravity() const;
  void SetGravity(const Vec3& gravity);

  // --- layers ---
  const std::string& LayerToName(int layer) const;
  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  void SetLayerName(int layer, std::string name);
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // --- queries (they see bodies at once, static and trigger colliders as of the last step) ---
  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
               float maxDistance = kMaxRayDistance, uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Colliders overlapping the sphere, in collider order, each once; `results` is cleared first.
  void OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                     uint32_t layerMask = kAllLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  // The Bullet world, for diagnostics.
  btDiscreteDynamicsWorld& dynamicsWorld();
  size_t bodyCount() const { return m_bodies.size(); }
  // The collider behind a Bullet object and child shape index (null for foreign objects).
  static Collider* ResolveCollider(const btCollisionObject* object, int childIndex);

  static constexpr float kMaxRayDistance = 100000.0f;
  // Shapes this close count as touching, like a contact offset of 1 cm.
  static constexpr float kContactOffset = 0.01f;
  // Surfaces moving past each other faster than this slide (dynamic friction); slower, they stick.
  static constexpr float kSlidingSpeed = 0.05f;
  // The friction of a pair of materials: the average of their dynamic or static frictions.
  static float CombinedFriction(const PhysicMaterial& a, const PhysicMaterial& b, bool sliding);

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class GroundEmulation;
  struct Bullet;

  // What a Bullet object's user index says it stands for.
  static constexpr int kBodyKind = 1;
  static constexpr int kColliderKind = 2;
  // Its user index 2 holds the filter word: the layer it was filtered with, shifted left by 2,
  // and these flags.
  static constexpr int kFilterTrigger = 1;
  static constexpr int kFilterDynamic = 2;
  static int FilterWord(int layer, bool trigger, bool dynamic);

  // One touching point between two colliders, oriented for the one with the lower id.
  struct PointRecord {
    ContactPoint point;
    float impulse;
  };
  // Consecutive points of one pair of colliders, as a manifold lists them.
  struct PointRun {
    uint64_t key;
    uint32_t first, count;
    Collider* a;
    Collider* b;
  };
  // Two colliders touching (or overlapping, for triggers) during a step.
  struct PairRecord {
    uint64_t key;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    bool trigger;
    uint32_t firstPoint, pointCount;
    Vec3 impulseOnA;
  };

  // --- called by the components ---
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void MarkDirty(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  // The nearest body on the collider's object or above that is in the world.
  static Rigidbody* JoinedBodyAbove(const Collider& collider);
  // Moves colliders under `root` to the body they now belong to.
  void RehomeColliders(GameObject& root);
  // Moves a static or trigger collider's object to where its transform is.
  void PlaceStandalone(Collider& collider, bool beforeStep = false);
  void TakeOutOfBullet(Rigidbody& body);
  // Bodies resting on something that goes or moves must not sleep on in the air.
  void WakeBodiesTouching(const btCollisionObject& object);
  // The same for a standalone collider, from what the last step left it touching.
  void WakeBodiesTouching(const Collider& collider);
  // Notes, after a step, the bodies each standalone collider shares a manifold with.
  void RecordTouches();
  // A collider's manifolds went without a step: it touches nothing until the next one.
  void ForgetTouches(Collider& collider);
  void ForgetAllTouches();
  void AddToBullet(btCollisionObject& object);
  // Records the layer a standalone collider's Bullet object is filtered with.
  static void SetFilterLayer(Collider& collider, int layer);

  // --- the step ---
  // What is marked for removal leaves the simulation before the next step.
  void WithdrawMarked();
  void WithdrawSubtree(GameObject& root);
  void Withdraw(Component& component);
  void Flush();
  void SyncStandalone();
  void FollowLayerChanges();
  void RefreshContactMaterials();
  void GatherContacts();
  void GatherEmulatedContacts();
  void RecordPoint(const ContactPoint& point, float impulse);
  void DispatchContacts();
  enum class Phase { Enter, Stay, Exit };
  void Deliver(const PairRecord& pair, Phase phase);

  // --- filtering and look-ups ---
  // Whether two Bullet objects may touch: layers, parts of one body, something that moves.
  bool ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const;
  // Whether a trigger, given its filter word and the other object's, excludes the other's layer.
  static bool Excludes(const btCollisionObject& trigger, int triggerWord, int otherWord);
  // Re-filters every pair after the collision matrix changed.
  void RefreshFiltering();
  // One side of a manifold: its points all share one collider unless the side is a compound.
  struct ManifoldSide {
    explicit ManifoldSide(const btCollisionObject* object);
    Collider* Resolve(int childIndex) const {
      return perPoint ? ResolveCollider(object, childIndex) : single;
    }
    const btCollisionObject* object;
    bool perPoint;
    Collider* single;
  };
  // Sets the combined friction and bounciness of a contact from the colliders' materials.
  static void ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a, int indexA,
                             const btCollisionObject* b, int indexB);
  static void ApplyMaterials(btManifoldPoint& point, const btCollisionObject* a, const Collider* ca,
                             const btCollisionObject* b, const Collider* cb);
  bool LayersCollide(int a, int b) const { return (m_collisionMatrix[a] >> b) & 1u; }

  std::unique_ptr<Bullet> m_bullet;
  std::array<std::string, kLayerCount> m_layerNames;
  std::array<uint32_t, kLayerCount> m_collisionMatrix;
  float m_dampingStep = 0.0f;

  // Members in order of joining. Each knows its slot, so taking one out of thousands needs no
  // search and no shift: it leaves a hole that the next step's compaction closes.
  template <typename T>
  class Members {
   public:
    void Add(T& item) {
      item.m_slot = m_items.size();
      m_items.push_back(&item);
    }
    void Remove(T& item) {
      m_items[item.m_slot] = nullptr;
      ++m_holes;
    }
    void Compact() {
      if (m_holes == 0) return;
      std::erase(m_items, nullptr);
      for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->m_slot = i;
      m_holes = 0;
    }
    size_t size() const { return m_items.size() - m_holes; }
    template <typename F>
    void ForEach(F&& f) const {
      for (size_t i = 0; i < m_items.size(); ++i)
        if (T* item = m_items[i]) f(*item);
    }

   private:
    std::vector<T*> m_items;
    size_t m_holes = 0;
  };

  Members<Rigidbody> m_bodies;            // in the world
  std::vector<Rigidbody*> m_dirtyBodies;  // to rebuild before the next step or query
  Members<Collider> m_standalone;         // static and trigger colliders

  // The dynamic bodies the standalone colliders touched after the last step, grouped by
  // collider (each holds its range), and the colliders that have a range. A body that left
  // Bullet or rejoined it since then has no manifold with them any more.
  struct Touch {
    Ref<Rigidbody> body;
    uint32_t joins;
  };
  std::vector<Touch> m_touches;
  std::vector<Collider*> m_touchingColliders;

  std::vector<PointRecord> m_points;
  std::vector<PointRun> m_runs;
  std::vector<ContactPoint> m_contactPool;
  std::vector<ContactPoint> m_flipped;
  std::vector<PairRecord> m_pairs;
  std::vector<PairRecord> m_previousPairs;
  // Kept between calls of RemoveBody and RehomeColliders.
  std::vector<Collider*> m_orphans, m_rehoming;
};

}  // namespace engine
