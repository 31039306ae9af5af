/*
 * Starts the social SDK, or only reports the activation when it is already initialized. After a
 * fresh Init the activation waits for InitCallback, which checks again whether it worked.
 */
#include "flow/SocialSdkInitializer.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/online/SocialSdk.h"

void SocialSdkInitializer::Awake() {
  engine::SocialSdk& sdk = engine::SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    // Both callbacks are static, so the SDK gets no pointer to this component.
    sdk.Init(&SocialSdkInitializer::InitCallback, &SocialSdkInitializer::OnHideUnity);
  }
}

void SocialSdkInitializer::InitCallback() {
  engine::SocialSdk& sdk = engine::SocialSdk::Current();
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    engine::Log::Error("<SocialSdkInitializer>: Failed to initialize the social SDK");
  }
}

void SocialSdkInitializer::OnHideUnity(bool isGameShown) {
  engine::Time::timeScale = isGameShown ? 1.0f : 0.0f;
}
