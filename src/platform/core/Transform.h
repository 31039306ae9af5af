#pragma once

#include "platform/core/Math.h"

namespace engine {

class GameObject;

// Told when script code sets a transform, so that a physics body can follow at once.
class TransformObserver {
 public:
  virtual ~TransformObserver() = default;
  virtual void OnTransformSet() = 0;
  // Script code set a transform above this one. Only what must follow at once (a body) cares;
  // triggers riding on a body are placed by the next physics step as before.
  virtual void OnAncestorSet() {}
};

enum class Space { World, Self };

// Position, rotation and scale of an object relative to its parent. +Z is forward, +X right and
// +Y up; a positive yaw turns forward towards right (clockwise seen from above).
// The world pose and matrix are worked out when first asked for and kept until this transform
// or one above it changes: a change marks the transform and everything below it stale. A change
// made by script also tells the observers below (so moving the parent of a body moves the body).
class Transform {
 public:
  explicit Transform(GameObject& owner) : m_owner(&owner) {}

  GameObject& gameObject() const { return *m_owner; }
  Transform* parent() const;

  const Vec3& localPosition() const { return m_localPosition; }
  const Quat& localRotation() const { return m_localRotation; }
  const Vec3& localScale() const { return m_localScale; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerAngles(m_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

  Mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  // Sets the world pose without telling the observer (physics writing poses back).
  void SetWorldPoseSilently(const Vec3& p, const Quat& q);
  void SetObserver(TransformObserver* observer);
  TransformObserver* observer() const { return m_observer; }

  // The object moved to another parent: the world pose follows the new one.
  void ParentChanged() { Changed(); }
  // Around a move to another parent: the observers in this subtree stop counting above the old
  // parent, then count above the new one.
  void LeavingParent() { CountObserversAbove(-observersHere()); }
  void JoinedParent() { CountObserversAbove(observersHere()); }

  // Grows whenever the world pose may have changed (this transform's or one above it), so that
  // what follows a transform can skip the work while it stands still.
  uint32_t poseChanges() const { return m_poseChanges; }

 private:
  void Changed();
  void MarkStale();
  void TellObservers();
  void TellObserversBelow();
  void UpdatePose() const;
  int observersHere() const { return m_observersBelow + (m_observer ? 1 : 0); }
  void CountObserversAbove(int delta);

  GameObject* m_owner;
  Vec3 m_localPosition{0.0f};
  Quat m_localRotation{1, 0, 0, 0};
  Vec3 m_localScale{1.0f};
  TransformObserver* m_observer = nullptr;
  // Observers in the subtree below this transform, so that telling them skips the parts of a
  // car (wheels, lights, effects) that have none.
  int m_observersBelow = 0;

  // The world pose, worked out from the parent's as before there was a cache, so the numbers
  // are the same; and the matrix, kept apart because only drawing asks for it.
  mutable Vec3 m_position{0.0f};
  mutable Quat m_rotation{1, 0, 0, 0};
  mutable Vec3 m_lossyScale{1.0f};
  mutable Mat4 m_matrix{1.0f};
  mutable bool m_poseStale = true;
  mutable bool m_matrixStale = true;
  uint32_t m_poseChanges = 0;
};

}  // namespace engine
