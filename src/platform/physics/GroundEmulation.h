#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

struct btBroadphasePair;
class btCollisionDispatcher;
class btDispatcher;
class btOverlappingPairCache;
class btCollisionObject;
class btTransform;

namespace engine {

class Collider;
class Rigidbody;

// What the ground emulation knows of one body's footing: kept on the body between steps.
struct GroundSupport {
  static constexpr int kCorners = 4;
  static constexpr int kMaxGrounds = 4;

  struct Corner {
    int ground = -1;  // index into `grounds` of the ground under it, -1: none
    bool sliding = false;
    float gap = 0.0f;            // height above the ground's top (below it: negative)
    Vec3 point{0.0f};            // halfway between it and the ground's top
    float normalImpulse = 0.0f;  // this step's push, its share of the body's
    // Grip impulses along world x and z, kept to start the next step's solve from.
    float frictionX = 0.0f, frictionZ = 0.0f;
  };

  // Held up by the emulation in this step (and while asleep after one).
  bool emulated = false;
  // Touched something other than flat ground in the last step: a crash is Bullet's whole.
  bool touchedOther = false;
  // Steps in a row the body stood on flat ground without moving up or down, before it is held.
  int settledSteps = 0;
  // Flat ground colliders whose bounds the body's overlapped in the last step.
  int groundCount = 0;
  std::array<Ref<Collider>, kMaxGrounds> grounds;
  std::array<Corner, kCorners> corners;
};

// The ground contact of upright bodies (cars) on flat ground, emulated instead of solved by
// Bullet. Nearly every contact point of a chase is a car on the ground; this takes them out of
// Bullet's narrow phase and solver and applies the same push and grip directly: the normal
// impulse that holds the body's footprint at the ground's top, and friction at the four
// corners of the footprint along world x and z, each within its share of the normal impulse
// times the averaged friction of the two materials (static or dynamic by the corner's slip),
// worked out as Bullet's solver does. It acts on the velocities the solver leaves, just before
// they move the bodies. The contacts are reported as real ones would be, so a landing or a
// move onto the next ground block begins a contact, and switching between the emulated and
// the real contact neither ends nor begins one.
//
// A body is held up this way when it asks for it (Rigidbody::SetEmulateGroundContact), is
// dynamic and awake, turns only about the vertical (rotation about x and z frozen: a wreck has
// them freed), is tipped by at most kMaxTilt, its solid shape is one upright box, and all four
// corners of its footprint lie over flat ground (Collider::SetFlatGround: an upright static
// box) within kContactOffset of its top. A body that was not held up in the step before
// must also have settled (kSettleSteps in a row at a vertical speed of at most kSettledSpeed),
// so that a landing is Bullet's. A body that touched anything else in the step before (another
// car, a wall), or whose bounds meet anything solid in this step, stands on the real contact,
// so that a crash is solved with the ground's grip.
// Everything else, walls, ramps, other bodies, keeps its real contact.
class GroundEmulation {
 public:
  static constexpr float kMaxTiltDegrees = 1.0f;
  static constexpr float kSettledSpeed = 0.05f;
  static constexpr int kSettleSteps = 10;
  // Deeper than this below the ground's top the real contact pushes the body out.
  static constexpr float kMaxDepth = 0.04f;

  // One touching corner, for the contact callbacks and the wake-up record.
  struct Contact {
    Rigidbody* body;
    Collider* bodyCollider;
    Collider* ground;
    Vec3 point;
    float gap;
    float normalImpulse;
  };

  // Before a step: clears the list of held bodies.
  void BeginStep();
  // Before a step, for every body in the world: whether the emulation holds it up in the step.
  void Consider(Rigidbody& body);
  // From the narrow phase: a pair of a body that asks for the emulation and a flat ground is
  // noted on the body; when the body is held up this step, the pair's Bullet contact goes and
  // the narrow phase skips it (true).
  static bool TakesOver(btBroadphasePair& pair, btCollisionDispatcher& dispatcher);
  // After the broad phase, before the narrow phase: a held body whose bounds meet anything
  // solid but flat ground stands on the real contact in this step, so that a crash is solved
  // with the ground's push and grip from its first step on.
  void ReleaseNearOthers(btOverlappingPairCache& pairs, btDispatcher& dispatcher);
  // After the solver, before the bodies move: the ground's push and grip.
  void Apply(float dt);
  // After the step: the touching corners of every held body, asleep ones included, and which
  // bodies asking for the emulation touched something else.
  void CollectContacts(btCollisionDispatcher& dispatcher);
  const std::vector<Contact>& contacts() const { return m_contacts; }
  size_t heldBodies() const { return m_held.size(); }

 private:
  struct Footprint {
    std::array<Vec3, GroundSupport::kCorners> corners;  // in world space
    Vec3 centerOfMass;
  };
  static bool FindFootprint(const Rigidbody& body, Footprint& footprint);
  // The ground under a point among the body's noted grounds (-1: none) and the point's gap.
  static int GroundUnder(const GroundSupport& support, const Vec3& point, float& gap);
  static bool IsFlatGround(const btCollisionObject& object);
  static bool Grounded(const Rigidbody& body, const Footprint& footprint);
  void Hold(Rigidbody& body, float dt);

  std::vector<Rigidbody*> m_considered;  // this step's bodies asking for the emulation
  std::vector<Rigidbody*> m_held;        // those held up
  std::vector<Contact> m_contacts;
};

}  // namespace engine
