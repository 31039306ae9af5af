/*
 * Decides whether the terms popup has to open and records the acceptance. Start removes the whole
 * object when the terms were accepted earlier; otherwise it opens the popup at once, unless the
 * intro is running, and then the video's end event opens it. Accepting stores the setting before
 * the object goes.
 */
#include "flow/TermsOfService.h"

#include "flow/TermsOfServicePopup.h"
#include "flow/VideoScript.h"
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
  Listen(VideoScript::OnVideoFinished, &TermsOfService::OpenPopup);
}

// The intro plays first, uncovered: a tap that skips it must not answer the popup.
bool TermsOfService::IntroPlaying() {
  // A missing VideoScript, a missing player or a progress of 1 all count as not playing, so a
  // scene without an intro gets the popup straight from Start.
  const VideoScript* intro = engine::Engine::Current().FindObjectOfType<VideoScript>();
  const engine::VideoPlayer* player = intro ? intro->videoPlayer.Get() : nullptr;
  return player && player->progress() < 1.0f;
}

void TermsOfService::Start() {
  if (TermsOfServiceAccepted()) {
    engine::Destroy(&gameObject());
    return;
  }
  if (!IntroPlaying()) OpenPopup();
}

void TermsOfService::OpenPopup() {
  if (TermsOfServiceAccepted()) return;
  if (BasePopupUI* popup = popupOpener.Get()) popup->Show();
}

void TermsOfService::OnAcceptedTermsOfService() {
  SetTermsOfServiceAccepted(true);
  engine::Destroy(&gameObject());
}
