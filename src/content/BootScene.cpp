#include "content/BootScene.h"

#include <string>

#include "content/ContentHelpers.h"
#include "data/DataManager.h"
#include "flow/DontDestroyObjectOnLoad.h"
#include "flow/SceneController.h"
#include "flow/SocialSdkInitializer.h"
#include "flow/TermsOfServicePopup.h"
#include "flow/VideoScript.h"
#include "platform/core/Engine.h"
#include "platform/device/VideoPlayer.h"
#include "platform/gfx/Camera.h"

namespace content {

namespace {

using engine::Color;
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

void BuildBootScene(float introSeconds) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>()->backgroundColor = Color::Hex(0x0b0f1e);

  GameObject::Create("DataManager")->AddComponent<DataManager>();
  GameObject::Create("SceneController")->AddComponent<SceneController>();

  GameObject* intro = GameObject::Create("IntroVideo");
  auto* player = intro->AddComponent<engine::VideoPlayer>();
  player->length = introSeconds;
  intro->AddComponent<VideoScript>();

  GameObject* social = GameObject::Create("SocialSdk");
  social->AddComponent<DontDestroyObjectOnLoad>();
  social->AddComponent<SocialSdkInitializer>();

  BuildTermsGate();
  // While the start-up waits for the game's server, the time it still waits, over the intro.
  InstantiatePrefab("UI/BootStatus", "BootStatus");
}

}  // namespace

void RegisterBootScene(float introSeconds) {
  engine::Engine::RegisterScene(kBootScene, [introSeconds] { BuildBootScene(introSeconds); });
}

}  // namespace content
