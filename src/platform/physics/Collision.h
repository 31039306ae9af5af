#pragma once

#include <span>

#include "platform/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point where two colliders touch, seen from one of them.
struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};        // unit vector pointing from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive: the other side of a touching pair. Valid during the
// callback only; copy what must outlive it.
struct Collision {
  GameObject* gameObject = nullptr;  // the other body's object, or the other collider's object
  Transform* transform = nullptr;    // that object's transform
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other body; null for a static collider
  std::span<const ContactPoint> contacts;  // empty on exit
  Vec3 relativeVelocity{0.0f};  // the other object's velocity minus this one's, before the step
  Vec3 impulse{0.0f};           // total impulse this step's contacts gave this object

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// The nearest hit of a ray.
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body's transform, or the collider's
};

}  // namespace engine
