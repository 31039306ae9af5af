#pragma once

#include "platform/core/Component.h"

// On a solid part of a mark (a post, a cone's body): hands every contact to the mark on the
// parent object.
class ChildCollision : public engine::ComponentOf<ChildCollision> {
 public:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
