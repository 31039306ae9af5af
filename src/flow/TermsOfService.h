#pragma once

#include "platform/core/Component.h"
#include "services/BasePopupUI.h"

// Asks once, on the first launch, for the player's acceptance of the terms and remembers it in
// the setting "TermsOfServiceAccepted". The popup opens once the intro has ended.
class TermsOfService : public engine::ComponentOf<TermsOfService> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static constexpr const char* kSetting = "TermsOfServiceAccepted";

  engine::Ref<BasePopupUI> popupOpener;

  static bool TermsOfServiceAccepted();
  static void SetTermsOfServiceAccepted(bool accepted);

  void Start() override;
  void OnEnable() override;

 private:
  static bool IntroPlaying();
  void OpenPopup();
  void OnAcceptedTermsOfService();
};
