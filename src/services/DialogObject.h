#pragma once

#include <functional>
#include <string>

// What the modal dialog shows: a text and the actions of its buttons.
struct DialogObject {
  std::string dialogText;
  std::function<void()> confirmEvent;
  std::function<void()> cancelEvent;
  std::string confirmText;
  std::string cancelText;
};
