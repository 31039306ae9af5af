#include "content/BootScene.h"

#include <string>

#include "data/DataManager.h"
#include "flow/DontDestroyObjectOnLoad.h"
#include "flow/SceneController.h"
#include "flow/SocialSdkInitializer.h"
#include "flow/TermsOfService.h"
#include "flow/TermsOfServicePopup.h"
#include "flow/VideoScript.h"
#include "platform/core/Engine.h"
#include "platform/device/VideoPlayer.h"
#include "platform/gfx/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/ConnectionStatusUI.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Shipped with the game, so that they open without a network.
constexpr const char* kTermsDocument = "Legal/Terms.md";
constexpr const char* kPrivacyDocument = "Legal/Privacy.md";

GameObject* Widget(GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
  return o;
}

engine::Text* Caption(GameObject* o, const std::string& text, float size) {
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  return t;
}

engine::Button* PopupButton(GameObject* body, const char* name, const char* label, Vec2 position,
                            Color color) {
  GameObject* o = Widget(body, name, {0.5f, 0.0f}, position, {250, 64});
  auto* image = o->AddComponent<engine::Image>();
  image->color = color;
  image->cornerRadius = 12;
  GameObject* text = GameObject::Create("Label", o);
  text->AddComponent<engine::RectTransform>()->Stretch();
  Caption(text, label, 26)->bold = true;
  return o->AddComponent<engine::Button>();
}

// The gate and its popup on a canvas of their own, kept until the player accepts.
void BuildTermsGate() {
  GameObject* gate = GameObject::Create("TermsOfService");
  gate->AddComponent<DontDestroyObjectOnLoad>();
  gate->AddComponent<engine::Canvas>();
  GameObject* popup = GameObject::Create("TermsOfServicePopup", gate);
  popup->AddComponent<engine::RectTransform>()->Stretch();
  popup->AddComponent<engine::Image>()->color = Color(0, 0, 0, 0.55f);
  auto* links = popup->AddComponent<TermsOfServicePopup>();
  links->linkToTermsOfService = kTermsDocument;
  links->linkToPrivacyPolicy = kPrivacyDocument;
  GameObject* body = Widget(popup, "Body", {0.5f, 0.5f}, {0, 0}, {640, 360});
  auto* panel = body->AddComponent<engine::Image>();
  panel->color = Color(0.08f, 0.1f, 0.16f, 0.95f);
  panel->cornerRadius = 18;
  Caption(Widget(body, "Title", {0.5f, 1.0f}, {0, -45}, {600, 50}), "Before you play", 36)->bold =
      true;
  Caption(Widget(body, "Text", {0.5f, 1.0f}, {0, -120}, {600, 90}),
          "Please read and accept our terms of service\nand privacy policy.", 24);
  // ACCEPT comes first: it has the keyboard's focus when the popup opens.
  PopupButton(body, "AcceptButton", "ACCEPT", {0, 55}, Color::Hex(0x2f9e5b))
      ->onClick.Add(links, &TermsOfServicePopup::AcceptTermsOfService);
  PopupButton(body, "TermsButton", "TERMS", {-140, 140}, Color::Hex(0x39435a))
      ->onClick.Add(links, &TermsOfServicePopup::ShowTermsOfService);
  PopupButton(body, "PrivacyButton", "PRIVACY", {140, 140}, Color::Hex(0x39435a))
      ->onClick.Add(links, &TermsOfServicePopup::ShowPrivacyPolicy);
  popup->SetActive(false);

  auto* opener = gate->AddComponent<BasePopupUI>();
  opener->parent = popup;
  gate->AddComponent<TermsOfService>()->popupOpener = opener;
}

// While the start-up waits for the game's server, the time it still waits, over the intro.
void BuildConnectionStatus() {
  GameObject* canvas = GameObject::Create("BootStatus");
  canvas->AddComponent<engine::Canvas>();
  GameObject* label = Widget(canvas, "ConnectingText", {0.5f, 0.0f}, {0, 60}, {600, 40});
  Caption(label, "", 26);
  label->SetActive(false);
  canvas->AddComponent<ConnectionStatusUI>()->connectingText = label->GetComponent<engine::Text>();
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
  BuildConnectionStatus();
}

}  // namespace

void RegisterBootScene(float introSeconds) {
  engine::Engine::RegisterScene(kBootScene, [introSeconds] { BuildBootScene(introSeconds); });
}

}  // namespace content
