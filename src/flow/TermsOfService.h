#pragma once

#include "platform/core/Component.h"
#include "services/BasePopupUI.h"

// Asks once, on the first launch, for the player's acceptance of the terms and remembers it in
// the setting "TermsOfServiceAccepted".
class TermsOfService : public engine::ComponentOf<TermsOfService> {
 public:
  static constexpr const char* kSetting = "TermsOfServiceAccepted";

  engine::Ref<BasePopupUI> popupOpener;

  static bool TermsOfServiceAccepted();
  static void SetTermsOfServiceAccepted(bool accepted);

  void Start() override;
  void OnEnable() override;
  void RemapReferences(const engine::RefRemap& remap) override { remap(popupOpener); }

 private:
  void OnAcceptedTermsOfService();
};
