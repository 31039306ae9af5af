#include "flow/TermsOfService.h"

#include "flow/TermsOfServicePopup.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/device/Settings.h"

void TermsOfService::DescribeFields(engine::FieldTable& fields) {
  fields.Add("popupOpener", &TermsOfService::popupOpener);
}

bool TermsOfService::TermsOfServiceAccepted() { return engine::Settings::GetInt(kSetting, 0) != 0; }

void TermsOfService::SetTermsOfServiceAccepted(bool accepted) {
  engine::Settings::SetInt(kSetting, accepted ? 1 : 0);
}

void TermsOfService::OnEnable() {
  Listen(TermsOfServicePopup::OnAcceptedTermsOfService, &TermsOfService::OnAcceptedTermsOfService);
}

void TermsOfService::Start() {
  if (TermsOfServiceAccepted()) {
    engine::Destroy(&gameObject());
    return;
  }
  if (BasePopupUI* popup = popupOpener.Get()) popup->Show();
}

void TermsOfService::OnAcceptedTermsOfService() {
  SetTermsOfServiceAccepted(true);
  engine::Destroy(&gameObject());
}
