#pragma once

#include "platform/core/Component.h"

// Keeps its object alive across scene changes.
class DontDestroyObjectOnLoad : public engine::ComponentOf<DontDestroyObjectOnLoad> {
 public:
  void Awake() override;
};
