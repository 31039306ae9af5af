#pragma once

#include <functional>
#include <memory>

namespace engine {

// The social-network SDK: initialisation, the app-activation event, and a notice when the SDK's
// own screen hides the game. The desktop implementation has no screen of its own: it
// initialises at once, logs the activation and never hides the game.
class SocialSdk {
 public:
  virtual ~SocialSdk() = default;
  virtual bool IsInitialized() const = 0;
  // `onInitComplete` runs when initialisation ends (well or not); `onHideUnity(shown)` whenever
  // the SDK shows or hides the game.
  virtual void Init(std::function<void()> onInitComplete,
                    std::function<void(bool shown)> onHideUnity) = 0;
  virtual void ActivateApp() = 0;

  // The process's SDK (the desktop one unless replaced, in tests).
  static SocialSdk& Current();
  static void SetCurrent(std::unique_ptr<SocialSdk> sdk);
};

class DesktopSocialSdk : public SocialSdk {
 public:
  bool IsInitialized() const override { return m_initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
  void ActivateApp() override;

 private:
  bool m_initialized = false;
};

}  // namespace engine
