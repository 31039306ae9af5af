#pragma once

#include <string>

#include "platform/core/Binding.h"

// What the modal dialog shows: a text and the actions of its buttons.
struct DialogObject {
  std::string dialogText;
  engine::Delegate<> confirmEvent;
  engine::Delegate<> cancelEvent;
  std::string confirmText;
  std::string cancelText;
};
