#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"

namespace content {

// Removes a one-off effect (explosion, dust puff) a while after it appears.
class EffectLifetime : public engine::ComponentOf<EffectLifetime> {
 public:
  static void DescribeFields(engine::FieldTable& fields) {
    fields.Add("seconds", &EffectLifetime::seconds);
  }
  void Start() override { engine::Destroy(&gameObject(), seconds); }
  float seconds = 2.0f;
};

}  // namespace content
