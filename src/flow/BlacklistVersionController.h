#pragma once

#include <string>

#include "platform/core/Component.h"

// The update popup's control: opens the app's store page.
class BlacklistVersionController : public engine::ComponentOf<BlacklistVersionController> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  std::string storePageUrl;

  void OpenLink();
};
