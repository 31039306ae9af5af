#pragma once

#include "platform/core/Component.h"

namespace engine {

// Hands the hosted database's completions to the main thread, once per frame.
class HostedDatabasePump : public ComponentOf<HostedDatabasePump> {
 public:
  void Update() override;
};

}  // namespace engine
