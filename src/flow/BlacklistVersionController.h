#pragma once

#include <string>

#include "platform/core/Component.h"

// The update popup's control: opens the app's store page.
class BlacklistVersionController : public engine::ComponentOf<BlacklistVersionController> {
 public:
  std::string storePageUrl;

  void OpenLink();
};
