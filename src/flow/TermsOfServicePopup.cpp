#include "flow/TermsOfServicePopup.h"

#include "platform/device/Links.h"

void TermsOfServicePopup::ShowTermsOfService() { engine::Links::Open(linkToTermsOfService); }

void TermsOfServicePopup::ShowPrivacyPolicy() { engine::Links::Open(linkToPrivacyPolicy); }

void TermsOfServicePopup::AcceptTermsOfService() { OnAcceptedTermsOfService.Raise(); }
