/*
 * Passes a contact on to the IRoundingMark of the parent object; without a parent or a mark it is
 * dropped.
 */
#include "course/ChildCollision.h"

#include "course/IRoundingMark.h"
#include "platform/core/GameObject.h"

void ChildCollision::OnCollisionEnter(const engine::Collision& collision) {
  engine::GameObject* parent = gameObject().parent();
  if (IRoundingMark* mark = parent ? parent->GetComponent<IRoundingMark>() : nullptr)
    mark->ChildCollisionDetected(collision);
}
