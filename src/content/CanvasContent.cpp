#include "content/CanvasContent.h"

#include <string>

#include "data/EditNicknameUI.h"
#include "flow/BlacklistVersionController.h"
#include "flow/GameController.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/device/PlayerOptions.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scoring/HudUI.h"
#include "scoring/NearMissUI.h"
#include "scoring/ScoreFactorUI.h"
#include "scoring/ScoreTickerUI.h"
#include "services/BindingButton.h"
#include "services/ConnectionStatusUI.h"
#include "services/GenericMessageUI.h"
#include "services/ModalDialogUI.h"
#include "services/MuteSoundUI.h"
#include "services/PopupPanel.h"
#include "services/PopupStage.h"
#include "services/SettingsUI.h"
#include "services/StoredSettingControl.h"

namespace content {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kPanel = Color(0.08f, 0.1f, 0.16f, 0.88f);
const Color kAccent = Color::Hex(0xffd23f);
const Color kButton = Color::Hex(0x2f6fdf);
constexpr const char* kStorePageUrl = "https://sirens.example.org/download";

GameObject* Node(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 position,
                 Vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<engine::RectTransform>()->Place(anchor, position, size);
  return o;
}

GameObject* Stretched(GameObject* parent, const std::string& name) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<engine::RectTransform>()->Stretch();
  return o;
}

engine::Text* Label(GameObject* parent, const std::string& name, const std::string& text,
                    Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                    Color color = Color::White()) {
  auto* label = Node(parent, name, anchor, position, size)->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->bold = fontSize >= 30;
  return label;
}

engine::Image* Panel(GameObject* object, Color color, float radius = 16) {
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  image->cornerRadius = radius;
  return image;
}

// A window over the screen: a dimmed backdrop that takes every click beneath, holding a centred
// panel of `size`. Returns the panel ("Body"); the backdrop is its parent.
GameObject* DimmedWindow(GameObject* parent, const std::string& name, Vec2 size,
                         float dimming = 0.5f) {
  GameObject* window = Stretched(parent, name);
  Panel(window, Color(0, 0, 0, dimming), 0);
  GameObject* body = Node(window, "Body", {0.5f, 0.5f}, {0, 0}, size);
  Panel(body, kPanel);
  return body;
}

engine::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& text,
                           Vec2 anchor, Vec2 position, Vec2 size, Color color = kButton) {
  GameObject* o = Node(parent, name, anchor, position, size);
  Panel(o, color, 12);
  Label(o, "Label", text, {0.5f, 0.5f}, {0, 0}, size, 28);
  return o->AddComponent<engine::Button>();
}

// Escape or the pad's east button presses this button while its panel is on top.
engine::Button* AsBack(engine::Button* button, bool skipFocus = false) {
  auto* nav = button->gameObject().AddComponent<engine::Navigation>();
  nav->isBack = true;
  nav->skipFocus = skipFocus;
  return button;
}

// A small picture beside a number, so that it says what it counts.
void Icon(GameObject* parent, const std::string& name, const std::string& sprite, Color color,
          Vec2 anchor, Vec2 position, float size) {
  auto* image = Node(parent, name, anchor, position, {size, size})->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->color = color;
}

// A labelled slider or toggle row of the settings panel, in one of its two columns.
GameObject* SettingRow(GameObject* body, const std::string& name, const std::string& caption,
                       int column, float y) {
  const float x = column == 0 ? -420.0f : 40.0f;
  Label(body, name + "Caption", caption, {0.5f, 1.0f}, {x + 115, y}, {230, 46}, 24)->alignment =
      engine::TextAlignment::MiddleLeft;
  return Node(body, name, {0.5f, 1.0f}, {x + 310, y}, {170, 40});
}

void StoredToggle(GameObject* body, const std::string& name, const std::string& caption, int column,
                  float y, const char* key, bool defaultOn) {
  GameObject* row = SettingRow(body, name, caption, column, y);
  row->AddComponent<engine::Toggle>();
  auto* stored = row->AddComponent<StoredSettingToggle>();
  stored->key = key;
  stored->defaultOn = defaultOn;
}

void StoredSlider(GameObject* body, const std::string& name, const std::string& caption, int column,
                  float y, const char* key, float defaultValue, float min, float max) {
  GameObject* row = SettingRow(body, name, caption, column, y);
  row->AddComponent<engine::Slider>();
  auto* stored = row->AddComponent<StoredSettingSlider>();
  stored->key = key;
  stored->defaultValue = defaultValue;
  stored->minValue = min;
  stored->maxValue = max;
}

// The options a desktop player expects beside the volumes: window, input and readability.
void BuildDesktopOptions(GameObject* body) {
  using engine::PlayerOptions;
  StoredToggle(body, "FullscreenToggle", "Full screen", 1, -120, PlayerOptions::kFullscreen, false);
  StoredToggle(body, "PauseOnFocusLossToggle", "Pause when away", 1, -180,
               PlayerOptions::kPauseOnFocusLoss, PlayerOptions::kPauseOnFocusLossDefault != 0);
  StoredToggle(body, "ScreenShakeToggle", "Screen shake", 1, -240, PlayerOptions::kScreenShake,
               PlayerOptions::kScreenShakeDefault != 0);
  StoredToggle(body, "ColourSafeToggle", "Colour-safe", 1, -300, PlayerOptions::kColourSafe, false);
  StoredSlider(body, "TextScaleSlider", "Text size", 0, -300, PlayerOptions::kTextScale, 1.0f,
               PlayerOptions::kTextScaleMin, PlayerOptions::kTextScaleMax);
  StoredSlider(body, "StickDeadzoneSlider", "Stick dead zone", 0, -360,
               PlayerOptions::kStickDeadzone, PlayerOptions::kStickDeadzoneDefault, 0.0f,
               PlayerOptions::kStickDeadzoneMax);
}

// A row of the controls panel: what the action does, then its binding on one device.
void BindingRow(GameObject* body, const std::string& caption, engine::InputAction action,
                engine::InputBindings::Device device, float x, float y) {
  const std::string name =
      (device == engine::InputBindings::Device::Pad ? std::string("Pad") : std::string("Key")) +
      engine::InputBindings::ActionName(action);
  Label(body, name + "Caption", caption, {0.5f, 1.0f}, {x - 60, y}, {200, 46}, 24)->alignment =
      engine::TextAlignment::MiddleLeft;
  engine::Button* button = MakeButton(body, name + "Binding", "", {0.5f, 1.0f}, {x + 120, y},
                                      {160, 46}, Color::Hex(0x39435a));
  auto* binding = button->gameObject().AddComponent<BindingButton>();
  binding->action = action;
  binding->device = device;
  binding->label = button->gameObject().FindChild("Label")->GetComponent<engine::Text>();
  binding->label->fontSize = 22;
  button->onClick.Add(binding, &BindingButton::Listen);
}

// The keys and pad buttons of the round, over the settings panel.
GameObject* BuildControlsPanel(GameObject* canvas) {
  using engine::InputAction;
  using Device = engine::InputBindings::Device;
  GameObject* body = DimmedWindow(canvas, "ControlsPanel", {900, 500});
  GameObject* panel = body->parent();
  Label(body, "Title", "CONTROLS", {0.5f, 1.0f}, {0, -50}, {500, 60}, 44, kAccent);
  Label(body, "KeyboardTitle", "Keyboard", {0.5f, 1.0f}, {-220, -110}, {300, 40}, 26, kAccent);
  Label(body, "PadTitle", "Gamepad", {0.5f, 1.0f}, {220, -110}, {300, 40}, 26, kAccent);
  const struct {
    const char* caption;
    InputAction action;
  } rows[] = {{"Steer left", InputAction::SteerLeft},
              {"Steer right", InputAction::SteerRight},
              {"Fire", InputAction::Fire},
              {"Pause", InputAction::Pause}};
  float y = -165;
  for (const auto& row : rows) {
    BindingRow(body, row.caption, row.action, Device::Keyboard, -280, y);
    y -= 60;
  }
  BindingRow(body, "Fire", InputAction::Fire, Device::Pad, 180, -165);
  BindingRow(body, "Pause", InputAction::Pause, Device::Pad, 180, -225);
  Label(body, "PadSteering", "Steer with the stick or the d-pad", {0.5f, 1.0f}, {220, -290},
        {360, 40}, 20);
  MakeButton(body, "ResetButton", "RESET TO DEFAULTS", {0.5f, 0.0f}, {-150, 55}, {280, 64},
             Color::Hex(0x39435a))
      ->onClick.Add([] { engine::InputBindings::ResetToDefaults(); });
  AsBack(MakeButton(body, "CloseButton", "DONE", {0.5f, 0.0f}, {150, 55}, {200, 64}))
      ->onClick.Add([panel] { panel->SetActive(false); });
  panel->SetActive(false);
  return panel;
}

// Over everything else of the menus, so that its backdrop takes every click while it is open.
SettingsUI* BuildSettingsPanel(GameObject* canvas) {
  GameObject* holder = Stretched(canvas, "Settings");
  GameObject* body = DimmedWindow(holder, "SettingsPanel", {900, 560});
  GameObject* panel = body->parent();
  Label(body, "Title", "SETTINGS", {0.5f, 1.0f}, {0, -50}, {500, 60}, 44, kAccent);
  auto* music = SettingRow(body, "MusicSlider", "Music", 0, -120)->AddComponent<engine::Slider>();
  auto* effects =
      SettingRow(body, "EffectsSlider", "Effects", 0, -180)->AddComponent<engine::Slider>();
  auto* vibration =
      SettingRow(body, "VibrationToggle", "Vibration", 0, -240)->AddComponent<engine::Toggle>();
  BuildDesktopOptions(body);
  panel->SetActive(false);

  auto* settings = holder->AddComponent<SettingsUI>();
  settings->SettingsParent = panel;
  settings->musicSlider = music;
  settings->effectSlider = effects;
  settings->vibrationsToggle = vibration;
  AsBack(MakeButton(body, "CloseButton", "DONE", {0.5f, 0.0f}, {150, 55}, {200, 64}))
      ->onClick.Add(settings, &SettingsUI::CloseSettings);
  GameObject* controls = BuildControlsPanel(canvas);
  MakeButton(body, "ControlsButton", "CONTROLS", {0.5f, 0.0f}, {-150, 55}, {220, 64},
             Color::Hex(0x39435a))
      ->onClick.Add([controls] { controls->SetActive(true); });
  return settings;
}

// Coins, gems, best score and nickname along the top; shown in the menus and after a round.
GameObject* BuildProfileBar(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "ProfileBar");
  GameObject* bar = Node(root, "Bar", {0.5f, 1.0f}, {0, -30}, {1200, 50});
  auto* hud = root->AddComponent<HudUI>();
  hud->m_Parent = bar;
  // Without a nickname the area is a button that opens the editor; once one is set the button
  // goes (HandIndicator) and the nickname reads as plain text that takes no focus.
  GameObject* area = Node(bar, "NicknameArea", {0.0f, 0.5f}, {160, 0}, {300, 44});
  GameObject* button = Stretched(area, "NicknameButton");
  Panel(button, kButton, 12);
  button->AddComponent<engine::Button>()->onClick.Add(hud, &HudUI::ShowEditNicknamePopup);
  hud->HandIndicator = button;
  hud->NoNicknameString = "SET NICKNAME";
  hud->NicknameText = Label(area, "Nickname", "", {0.5f, 0.5f}, {0, 0}, {300, 44}, 24);
  Label(bar, "HighscoreCaption", "BEST", {0.0f, 0.5f}, {390, 0}, {80, 40}, 22, kAccent)->alignment =
      engine::TextAlignment::MiddleRight;
  hud->HighScoreText = Label(bar, "Highscore", "0", {0.0f, 0.5f}, {490, 0}, {100, 40}, 24);
  hud->HighScoreText->alignment = engine::TextAlignment::MiddleLeft;
  const Color gem = Color::Hex(0x3fd0e0);
  Icon(bar, "CoinIcon", "coin", kAccent, {1.0f, 0.5f}, {-360, 0}, 30);
  hud->CurrencyText = Label(bar, "Coins", "0", {1.0f, 0.5f}, {-280, 0}, {120, 40}, 24, kAccent);
  hud->CurrencyText->alignment = engine::TextAlignment::MiddleLeft;
  Icon(bar, "GemIcon", "gem", gem, {1.0f, 0.5f}, {-180, 0}, 30);
  hud->PremiumText = Label(bar, "Gems", "0", {1.0f, 0.5f}, {-100, 0}, {120, 40}, 24, gem);
  hud->PremiumText->alignment = engine::TextAlignment::MiddleLeft;
  return bar;
}

void BuildMuteButton(GameObject* menu) {
  engine::Button* button =
      MakeButton(menu, "MuteButton", "", {1.0f, 0.0f}, {-70, 70}, {120, 60}, kPanel);
  GameObject* object = &button->gameObject();
  auto* mute = object->AddComponent<MuteSoundUI>();
  mute->SoundOnIcon =
      &Label(object, "SoundOn", "SOUND", {0.5f, 0.5f}, {0, 0}, {120, 60}, 20)->gameObject();
  mute->MutedIcon =
      &Label(object, "Muted", "MUTED", {0.5f, 0.5f}, {0, 0}, {120, 60}, 20)->gameObject();
  mute->SetUI(false);
  button->onClick.Add(mute, &MuteSoundUI::ToogleMute);
}

GameObject* BuildMainMenu(GameObject* canvas, GameController& game) {
  GameObject* menu = Stretched(canvas, "MainMenuUI");
  Label(menu, "Title", "SIRENS", {0.5f, 0.7f}, {0, 0}, {600, 120}, 96, kAccent);
  Label(menu, "Subtitle", "Steer left or right. Outrun the police.", {0.5f, 0.58f}, {0, 0},
        {700, 40}, 26);
  MakeButton(menu, "PlayButton", "PLAY", {0.5f, 0.35f}, {0, 0}, {260, 80})
      ->onClick.Add(&game, &GameController::StartGame);
  MakeButton(menu, "QuitButton", "QUIT", {0.5f, 0.35f}, {0, -100}, {200, 60}, kPanel)
      ->onClick.Add([] { engine::Application::Quit(); });
  BuildMuteButton(menu);
  auto* offline =
      Label(menu, "OfflineText", "Offline: the server is out of reach; playing on this computer",
            {0.0f, 0.0f}, {380, 40}, {700, 40}, 22, Color::Hex(0xff9f43));
  offline->alignment = engine::TextAlignment::MiddleLeft;
  offline->gameObject().SetActive(false);
  menu->AddComponent<ConnectionStatusUI>()->offlineText = offline;
  return menu;
}

// For touch screens: the round's pause, also what Escape and the pad's east button press.
void BuildPauseButton(GameObject* hud) {
  engine::Button* pause =
      MakeButton(hud, "PauseButton", "II", {0.0f, 1.0f}, {60, -50}, {70, 60}, kPanel);
  AsBack(pause, true)->onClick.Add([] { engine::Application::Pause(); });
}

void BuildNearMissMeter(GameObject* hud) {
  GameObject* meter = Node(hud, "NearMissMeter", {0.5f, 1.0f}, {0, -110}, {220, 60});
  meter->SetActive(false);
  auto* nearMiss = meter->AddComponent<NearMissUI>();
  for (int i = 0; i < 3; ++i) {
    GameObject* mark = Node(meter, "Check" + std::to_string(i), {0.5f, 0.5f},
                            {static_cast<float>(i - 1) * 56.0f, 0}, {44, 44});
    Panel(mark, Color::Clear(), 22);
    mark->AddComponent<engine::Animator>();
    nearMiss->checkMarks.push_back(mark->GetComponent<engine::Image>());
  }
  GameObject* revenge = Node(meter, "RevengeIcon", {0.5f, 0.5f}, {150, 0}, {56, 56});
  nearMiss->RevengeIcon = Panel(revenge, kAccent, 28);
  auto* revengeAnimator = revenge->AddComponent<engine::Animator>();
  revengeAnimator->BindBool("Show", engine::Tween::FadeIn, engine::Tween::FadeOut);
  nearMiss->revengeIconAnimator = revengeAnimator;
  GameObject* ring = Node(revenge, "CooldownRing", {0.5f, 0.5f}, {0, 0}, {68, 68});
  engine::Image* fill = Panel(ring, kAccent.WithAlpha(0.5f), 34);
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Radial360;
  fill->SetFillAmount(0);
  nearMiss->cooldownAnimator = ring->AddComponent<engine::Animator>();
  meter->SetActive(true);
}

GameObject* BuildGamePlay(GameObject* canvas) {
  GameObject* hud = Stretched(canvas, "GamePlayUI");
  Label(hud, "Score", "0", {0.5f, 1.0f}, {0, -50}, {400, 70}, 56)
      ->gameObject()
      .AddComponent<ScoreTickerUI>();
  Label(hud, "ScoreFactor", "", {0.5f, 1.0f}, {170, -50}, {120, 50}, 34, kAccent)
      ->gameObject()
      .AddComponent<ScoreFactorUI>();
  BuildNearMissMeter(hud);
  BuildPauseButton(hud);
  return hud;
}

void BuildGameOverPanel(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "GameOverPanel");
  auto* panel = root->AddComponent<PopupPanel>();
  GameObject* body = Node(root, "Body", {0.5f, 0.5f}, {0, 0}, {560, 460});
  Panel(body, kPanel);
  panel->popupPanelObject = body;
  Label(body, "Title", "BUSTED", {0.5f, 1.0f}, {0, -50}, {500, 70}, 56, kAccent);
  Label(body, "ScoreCaption", "Score", {0.5f, 1.0f}, {-120, -120}, {200, 40}, 26);
  panel->scoreText = Label(body, "ScoreText", "0", {0.5f, 1.0f}, {100, -120}, {240, 40}, 32);
  Label(body, "CoinsCaption", "Coins", {0.5f, 1.0f}, {-120, -170}, {200, 40}, 26);
  panel->coinsGatheredText =
      Label(body, "CoinsGatheredText", "0", {0.5f, 1.0f}, {100, -170}, {240, 40}, 32);
  Label(body, "GemsCaption", "Gems", {0.5f, 1.0f}, {-120, -220}, {200, 40}, 26);
  panel->gemsGatheredText =
      Label(body, "GemsGatheredText", "0", {0.5f, 1.0f}, {100, -220}, {240, 40}, 32);
  panel->replayBtn =
      MakeButton(body, "ReplayButton", "REPLAY", {0.5f, 0.0f}, {-130, 60}, {220, 70});
  panel->goToGarageBtn =
      AsBack(MakeButton(body, "MenuButton", "MENU", {0.5f, 0.0f}, {130, 60}, {220, 70}, kPanel));
  // The double-reward offer says nothing until a rewarded video can be shown.
  panel->AbleState = Node(body, "DoubleRewardAble", {0.5f, 0.0f}, {0, 150}, {460, 50});
  GameObject* unable = Node(body, "DoubleRewardUsed", {0.5f, 0.0f}, {0, 150}, {460, 50});
  Label(unable, "Label", "Reward doubled", {0.5f, 0.5f}, {0, 0}, {460, 50}, 22, kAccent);
  unable->SetActive(false);
  panel->UnableState = unable;
  body->SetActive(false);
}

void BuildStagePanel(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "StagePanel");
  auto* stage = root->AddComponent<PopupStage>();
  GameObject* body = Node(root, "Body", {0.5f, 0.5f}, {0, 0}, {520, 320});
  Panel(body, kPanel);
  stage->popupStagePanelObject = body;
  Label(body, "Title", "STAGE COMPLETE", {0.5f, 1.0f}, {0, -50}, {480, 60}, 40, kAccent);
  stage->scoreText = Label(body, "ScoreText", "0", {0.5f, 1.0f}, {0, -120}, {480, 40}, 32);
  stage->totalCurrencyText =
      Label(body, "TotalCurrencyText", "0", {0.5f, 1.0f}, {0, -170}, {480, 40}, 28);
  stage->button1 =
      MakeButton(body, "CashOutButton", "CASH OUT", {0.5f, 0.0f}, {-120, 55}, {210, 64}, kPanel);
  stage->button2 = MakeButton(body, "NextButton", "NEXT", {0.5f, 0.0f}, {120, 55}, {210, 64});
  body->SetActive(false);
}

// The nickname the leaderboards show: typed, then OK (or Return); CANCEL (or Escape) leaves it.
void BuildNicknamePanel(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "EditNickname");
  auto* editor = root->AddComponent<EditNicknameUI>();
  GameObject* body = DimmedWindow(root, "NicknamePanel", {620, 300});
  GameObject* panel = body->parent();
  editor->parent = panel;
  Label(body, "Title", "NICKNAME", {0.5f, 1.0f}, {0, -50}, {560, 60}, 44, kAccent);
  Label(body, "Hint", "Shown beside your scores on the leaderboards", {0.5f, 1.0f}, {0, -100},
        {560, 36}, 22);
  auto* field = Node(body, "NicknameField", {0.5f, 1.0f}, {0, -155}, {520, 56})
                    ->AddComponent<engine::InputField>();
  field->placeholder = "Your nickname";
  editor->inputText = field;
  field->onSubmit.Add(editor, &EditNicknameUI::UpdateNickname);
  field->onCancel.Add(editor, &EditNicknameUI::Hide);
  MakeButton(body, "NicknameOkButton", "OK", {0.5f, 0.0f}, {-120, 55}, {200, 64})
      ->onClick.Add(editor, &EditNicknameUI::UpdateNickname);
  AsBack(MakeButton(body, "NicknameCancelButton", "CANCEL", {0.5f, 0.0f}, {120, 55}, {200, 64},
                    kPanel))
      ->onClick.Add(editor, &EditNicknameUI::Hide);
  panel->SetActive(false);
}

// The component stays on an always-active holder so that it can be found while the dialog is
// hidden; the window's full-screen backdrop keeps clicks and keys from what lies beneath.
void BuildModalDialog(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "ModalDialog");
  auto* dialog = root->AddComponent<ModalDialogUI>();
  GameObject* body = DimmedWindow(root, "ModalDialogWindow", {560, 260});
  GameObject* window = body->parent();
  dialog->modalDialogObject = window;
  dialog->dialogText = Label(body, "DialogText", "", {0.5f, 1.0f}, {0, -80}, {500, 100}, 28);
  dialog->confirmBtn = MakeButton(body, "ConfirmButton", "OK", {0.5f, 0.0f}, {-110, 55}, {200, 64});
  dialog->confirmBtnText =
      dialog->confirmBtn->gameObject().FindChild("Label")->GetComponent<engine::Text>();
  AsBack(dialog->confirmBtn.Get());  // the single-button dialogs' only way out
  dialog->cancelBtn = AsBack(
      MakeButton(body, "CancelButton", "CANCEL", {0.5f, 0.0f}, {110, 55}, {200, 64}, kPanel));
  dialog->cancelBtnText =
      dialog->cancelBtn->gameObject().FindChild("Label")->GetComponent<engine::Text>();
  window->SetActive(false);
}

engine::Animator* Toast(GameObject* object) {
  auto* animator = object->AddComponent<engine::Animator>();
  animator->BindTrigger("Show", engine::Tween::Toast, 1.2f);
  return animator;
}

void BuildMessages(GameObject* canvas) {
  GameObject* root = Stretched(canvas, "Messages");
  auto* messages = root->AddComponent<GenericMessageUI>();
  messages->messageText =
      Label(root, "MessageText", "", {0.5f, 0.62f}, {0, 0}, {700, 80}, 54, kAccent);
  messages->animator = Toast(&messages->messageText->gameObject());
  GameObject* icon = Node(root, "Icon", {0.5f, 0.5f}, {0, 0}, {96, 96});
  messages->theIcon = Panel(icon, Color::White(), 12);
  messages->iconAnimator = Toast(icon);
  GameObject* currency = Node(root, "CurrencyMessage", {0.5f, 0.45f}, {0, 0}, {260, 60});
  messages->currencyMessageText =
      Label(currency, "Text", "", {0.5f, 0.5f}, {30, 0}, {180, 60}, 40, kAccent);
  messages->txtImgIcon =
      Panel(Node(currency, "Icon", {0.5f, 0.5f}, {-80, 0}, {44, 44}), Color::White(), 22);
  messages->txtImgAnimator = Toast(currency);
}

GameObject* BuildUpdatePopup(GameObject* canvas) {
  GameObject* body = DimmedWindow(canvas, "UpdatePopup", {600, 240}, 0.6f);
  GameObject* popup = body->parent();
  Label(body, "Text", "A new version of Sirens is out.\nPlease update the game.", {0.5f, 0.6f},
        {0, 0}, {560, 100}, 28);
  auto* store = popup->AddComponent<BlacklistVersionController>();
  store->storePageUrl = kStorePageUrl;
  MakeButton(body, "UpdateButton", "UPDATE", {0.5f, 0.0f}, {-115, 55}, {200, 64})
      ->onClick.Add(store, &BlacklistVersionController::OpenLink);
  AsBack(MakeButton(body, "CloseButton", "LATER", {0.5f, 0.0f}, {115, 55}, {200, 64}, kPanel))
      ->onClick.Add([popup] { popup->SetActive(false); });
  popup->SetActive(false);
  return popup;
}
}  // namespace

CanvasScreens BuildCanvas(GameController& game) {
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  canvas->AddComponent<engine::RectTransform>();
  CanvasScreens screens;
  screens.gamePlay = BuildGamePlay(canvas);
  screens.gamePlay->SetActive(false);
  screens.mainMenu = BuildMainMenu(canvas, game);
  screens.profileBar = BuildProfileBar(canvas);
  SettingsUI* settings = BuildSettingsPanel(canvas);
  MakeButton(screens.mainMenu, "SettingsButton", "SETTINGS", {1.0f, 1.0f}, {-110, -110}, {180, 60},
             kPanel)
      ->onClick.Add(settings, &SettingsUI::OpenSettings);
  BuildMessages(canvas);
  BuildGameOverPanel(canvas);
  BuildStagePanel(canvas);
  BuildNicknamePanel(canvas);
  BuildModalDialog(canvas);
  screens.updatePopup = BuildUpdatePopup(canvas);
  return screens;
}

}  // namespace content
