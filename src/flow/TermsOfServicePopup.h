#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The terms popup's three controls: read the terms, read the privacy policy, accept.
class TermsOfServicePopup : public engine::ComponentOf<TermsOfServicePopup> {
 public:
  static inline engine::Event<> OnAcceptedTermsOfService;

  std::string linkToTermsOfService;
  std::string linkToPrivacyPolicy;

  // Open their web address with the system's browser (web addresses only).
  void ShowTermsOfService();
  void ShowPrivacyPolicy();
  void AcceptTermsOfService();
};
