#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

// The terms popup's three controls: read the terms, read the privacy policy, accept.
class TermsOfServicePopup : public engine::ComponentOf<TermsOfServicePopup> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  static inline engine::Event<> OnAcceptedTermsOfService;

  std::string linkToTermsOfService;
  std::string linkToPrivacyPolicy;

  // Open their link with the system's handler: a web address, or the path of a document
  // shipped with the game inside the assets folder ("Legal/Terms.md").
  void ShowTermsOfService();
  void ShowPrivacyPolicy();
  void AcceptTermsOfService();
};
