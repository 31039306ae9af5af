#include "flow/TermsOfServicePopup.h"

#include "platform/core/FieldTable.h"
#include "platform/device/Links.h"

void TermsOfServicePopup::DescribeFields(engine::FieldTable& fields) {
  fields.Add("linkToTermsOfService", &TermsOfServicePopup::linkToTermsOfService);
  fields.Add("linkToPrivacyPolicy", &TermsOfServicePopup::linkToPrivacyPolicy);
}

namespace {
// A web address opens in the browser; anything else names a document shipped with the game.
void OpenLink(const std::string& link) {
  if (link.starts_with("https://") || link.starts_with("http://"))
    engine::Links::Open(link);
  else
    engine::Links::OpenGameFile(link);
}
}  // namespace

void TermsOfServicePopup::ShowTermsOfService() { OpenLink(linkToTermsOfService); }

void TermsOfServicePopup::ShowPrivacyPolicy() { OpenLink(linkToPrivacyPolicy); }

void TermsOfServicePopup::AcceptTermsOfService() { OnAcceptedTermsOfService.Raise(); }
