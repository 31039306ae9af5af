#include "content/BootScene.h"

#include <nlohmann/json.hpp>
#include <string>

#include "content/ContentHelpers.h"
#include "flow/TermsOfServicePopup.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefabs.h"
#include "platform/device/VideoPlayer.h"

namespace content {

namespace {

using engine::GameObject;

// The gate and its popup on a canvas of their own, kept until the player accepts.
void BuildTermsGate() {
  GameObject* gate = InstantiatePrefab("UI/TermsOfService", "TermsOfService");
  auto& links = Wired<TermsOfServicePopup>(*gate, "TermsOfServicePopup");
  const std::string body = "TermsOfServicePopup/Body/";
  ClickOf(*gate, body + "AcceptButton").Add(&links, &TermsOfServicePopup::AcceptTermsOfService);
  ClickOf(*gate, body + "TermsButton").Add(&links, &TermsOfServicePopup::ShowTermsOfService);
  ClickOf(*gate, body + "PrivacyButton").Add(&links, &TermsOfServicePopup::ShowPrivacyPolicy);
}

void BuildBootScene(bool playIntro) {
  const nlohmann::json scene = engine::Assets::ReadJson(kBootScene);
  engine::Prefabs::BuildScene(scene.at("objects"), engine::Assets::FileOf(kBootScene).string(),
                              {{"TermsOfService", BuildTermsGate}});
  // Its length is read when it plays, from the first frame on.
  GameObject* intro = engine::Engine::Current().Find("IntroVideo");
  if (!playIntro && intro) Wired<engine::VideoPlayer>(*intro, "").length = 0.0f;
}

}  // namespace

void RegisterBootScene(bool playIntro) {
  engine::Engine::RegisterScene(kBootScene, [playIntro] { BuildBootScene(playIntro); });
}

}  // namespace content
