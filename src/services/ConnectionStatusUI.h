#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

// Says what the online connection is doing: "Connecting…" with the seconds left while the
// start-up waits for the game's server, and that the game plays offline once the server failed
// and the embedded database took over. Either label may be missing.
class ConnectionStatusUI : public engine::ComponentOf<ConnectionStatusUI> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  engine::Ref<engine::Text> connectingText;
  engine::Ref<engine::Text> offlineText;

  void Update() override;
};
