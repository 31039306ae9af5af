#pragma once

#include "platform/core/Component.h"

// Starts the social-network SDK and sends its app-activation event. While the SDK's own screen
// hides the game, the game's time stands still.
class SocialSdkInitializer : public engine::ComponentOf<SocialSdkInitializer> {
 public:
  void Awake() override;

 private:
  static void InitCallback();
  static void OnHideUnity(bool isGameShown);
};
