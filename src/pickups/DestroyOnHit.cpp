/*
 * Removes the object when what it hits carries a listed tag. Tags must match as whole strings, a
 * contact without an object is ignored, and an empty list removes nothing.
 */
#include "pickups/DestroyOnHit.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/physics/Collision.h"

void DestroyOnHit::DescribeFields(engine::FieldTable& fields) {
  fields.Add("tagsToCollideWith", &DestroyOnHit::tagsToCollideWith);
}

void DestroyOnHit::OnCollisionEnter(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  const std::string& tag = collision.gameObject->tag();
  if (std::find(tagsToCollideWith.begin(), tagsToCollideWith.end(), tag) != tagsToCollideWith.end())
    engine::Destroy(&gameObject());
}
