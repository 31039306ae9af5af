#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

// Removes its object on a solid contact with an object whose tag is listed.
class DestroyOnHit : public engine::ComponentOf<DestroyOnHit> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  void OnCollisionEnter(const engine::Collision& collision) override;
  std::vector<std::string> tagsToCollideWith;
};
