/*
 * Holds the process-wide SDK object and implements the desktop version, which completes its
 * initialisation inside the call.
 */
#include "platform/online/SocialSdk.h"

#include "platform/core/Log.h"

namespace engine {

namespace {
std::unique_ptr<SocialSdk>& Slot() {
  static std::unique_ptr<SocialSdk> sdk = std::make_unique<DesktopSocialSdk>();
  return sdk;
}
}  // namespace

SocialSdk& SocialSdk::Current() { return *Slot(); }

void SocialSdk::SetCurrent(std::unique_ptr<SocialSdk> sdk) {
  // Passing null restores a fresh, uninitialised desktop SDK, so Current() can dereference the
  // slot.
  Slot() = sdk ? std::move(sdk) : std::make_unique<DesktopSocialSdk>();
}

void DesktopSocialSdk::Init(std::function<void()> onInitComplete,
                            std::function<void(bool)> /*onHideUnity*/) {
  // Set before the callback, so code run from it already sees IsInitialized() as true.
  m_initialized = true;
  if (onInitComplete) onInitComplete();
}

void DesktopSocialSdk::ActivateApp() { Log::Info("<SocialSdk>: app activated"); }

}  // namespace engine
