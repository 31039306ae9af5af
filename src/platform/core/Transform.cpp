/*
 * Keeps each object's local position, rotation and scale and derives the world values from them on
 * demand. Setters, the world-space ones included, end by storing local values; the change then
 * marks the cached pose and matrix stale here and below, and observers are told unless the silent
 * setter was used. Readers refresh a stale cache through the parent chain. Counts of observers
 * below each transform let the telling skip branches that have none.
 */
#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = m_owner->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::Changed() {
  // Marking comes first so that an observer reading the world pose in its callback gets the new
  // one.
  MarkStale();
  TellObservers();
}

// A stale transform has only stale ones below it (a pose is worked out from its parent's), so
// the walk stops at one already stale: its count has grown since its pose was last read.
void Transform::MarkStale() {
  // Both flags must be set to stop here. Reading only the position clears m_poseStale and leaves
  // the matrix stale, and the next change must still reach the children.
  if (m_poseStale && m_matrixStale) return;
  m_poseStale = m_matrixStale = true;
  ++m_poseChanges;
  for (const auto& child : m_owner->children()) child->transform().MarkStale();
}

void Transform::TellObservers() {
  if (m_observer) m_observer->OnTransformSet();
  if (m_observersBelow == 0) return;
  for (const auto& child : m_owner->children())
    if (child->transform().observersHere() > 0) child->transform().TellObserversBelow();
}

void Transform::TellObserversBelow() {
  if (m_observer) m_observer->OnAncestorSet();
  if (m_observersBelow == 0) return;
  for (const auto& child : m_owner->children())
    if (child->transform().observersHere() > 0) child->transform().TellObserversBelow();
}

void Transform::SetObserver(TransformObserver* observer) {
  // The counts above record whether a transform has an observer, so swapping one observer for
  // another leaves them alone.
  if ((observer != nullptr) != (m_observer != nullptr)) CountObserversAbove(observer ? 1 : -1);
  m_observer = observer;
}

void Transform::CountObserversAbove(int delta) {
  if (delta == 0) return;
  // Starts at the parent: m_observersBelow leaves out a transform's own observer, which
  // observersHere() adds.
  for (Transform* t = parent(); t; t = t->parent()) t->m_observersBelow += delta;
}

void Transform::UpdatePose() const {
  if (const Transform* p = parent()) {
    m_position = p->TransformPoint(m_localPosition);
    m_rotation = p->rotation() * m_localRotation;
    // Scales multiply component by component, so skew from a rotated child under an unevenly
    // scaled parent shows in the matrix but not here.
    m_lossyScale = p->lossyScale() * m_localScale;
  } else {
    m_position = m_localPosition;
    m_rotation = m_localRotation;
    m_lossyScale = m_localScale;
  }
  m_poseStale = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  m_localPosition = p;
  Changed();
}
void Transform::SetLocalRotation(const Quat& q) {
  m_localRotation = glm::normalize(q);
  Changed();
}
void Transform::SetLocalScale(const Vec3& s) {
  m_localScale = s;
  Changed();
}

Vec3 Transform::position() const {
  if (m_poseStale) UpdatePose();
  return m_position;
}

Quat Transform::rotation() const {
  if (m_poseStale) UpdatePose();
  return m_rotation;
}

Vec3 Transform::lossyScale() const {
  if (m_poseStale) UpdatePose();
  return m_lossyScale;
}

void Transform::SetPosition(const Vec3& p) {
  const Transform* par = parent();
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  const Transform* par = parent();
  SetLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  const Transform* par = parent();
  // Both local values are stored before the one Changed(), so observers hear once and never see
  // the new position with the old rotation.
  m_localPosition = par ? par->InverseTransformPoint(p) : p;
  m_localRotation = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
  Changed();
}

void Transform::SetWorldPoseSilently(const Vec3& p, const Quat& q) {
  const Transform* par = parent();
  m_localPosition = par ? par->InverseTransformPoint(p) : p;
  m_localRotation = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
  // Poses below still go stale and follow, but no observer is told, neither this one's nor those
  // below.
  MarkStale();
}

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  const Quat r = Euler(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left, about the world's axes.
    SetLocalRotation(m_localRotation * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  const Quat r = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    SetLocalRotation(m_localRotation * r);
  } else {
    SetRotation(r * rotation());
  }
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
  // is.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
  if (m_matrixStale) {
    const Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) *
                       glm::mat4_cast(m_localRotation) * glm::scale(Mat4(1.0f), m_localScale);
    const Transform* p = parent();
    m_matrix = p ? p->localToWorldMatrix() * local : local;
    m_matrixStale = false;
  }
  return m_matrix;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // Scale, then rotation, then translation. With scale 2, a yaw of 90 degrees and position (0, 0,
  // 5), the point (0, 0, 1) becomes (0, 0, 2), (2, 0, 0), then (2, 0, 5).
  const Vec3 local = m_localRotation * (m_localScale * p) + m_localPosition;
  const Transform* par = parent();
  return par ? par->TransformPoint(local) : local;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  const Transform* par = parent();
  const Vec3 inParent = par ? par->InverseTransformPoint(p) : p;
  // Undoes TransformPoint in reverse, outermost parent first. Every scale component on the way
  // must be non-zero, as the last step divides by it.
  const Vec3 unrotated = glm::inverse(m_localRotation) * (inParent - m_localPosition);
  return unrotated / m_localScale;
}

}  // namespace engine
