/*
 * Copies the canvas prefab and connects its buttons and fields to methods of components found in
 * that same copy. Each Wire function covers one screen or window and finds its widgets by path, so
 * renaming an object in the prefab means changing the path here; a path that leads nowhere throws
 * an AssetError. BuildCanvas runs them all, then hands the screens to the game controller.
 */
#include "content/CanvasContent.h"

#include <string>

#include "content/ContentHelpers.h"
#include "data/EditNicknameUI.h"
#include "flow/BlacklistVersionController.h"
#include "flow/GameController.h"
#include "flow/GameModeChoice.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scoring/HudUI.h"
#include "services/BasePopupUI.h"
#include "services/BindingButton.h"
#include "services/MuteSoundUI.h"
#include "services/SettingsUI.h"

namespace content {

namespace {
using engine::GameObject;

// PLAY starts the chase here or opens the drift course, as the mode choice says; the tagline
// beneath the title follows the choice.
void WireMainMenu(GameObject& canvas) {
  auto& modeChoice = Wired<GameModeChoice>(canvas, "MainMenuUI/ModeChoice");
  ClickOf(canvas, "MainMenuUI/PlayButton").Add(&modeChoice, &GameModeChoice::Play);
  modeChoice.tagline = &Wired<engine::Text>(canvas, "MainMenuUI/Subtitle");
  ClickOf(canvas, "MainMenuUI/QuitButton").Add(&engine::Application::Quit);
  // The mute component sits on the same object as the button that triggers it.
  auto& mute = Wired<MuteSoundUI>(canvas, "MainMenuUI/MuteButton");
  ClickOf(canvas, "MainMenuUI/MuteButton").Add(&mute, &MuteSoundUI::ToogleMute);
  ClickOf(canvas, "MainMenuUI/SettingsButton")
      .Add(&Wired<SettingsUI>(canvas, "Settings"), &SettingsUI::OpenSettings);
}

void WirePauseButton(GameObject& canvas) {
  ClickOf(canvas, "GamePlayUI/PauseButton").Add(&engine::Application::Pause);
}

// The handler belongs to the ProfileBar object, one level above the Bar that BuildCanvas hands
// over for hiding, so hiding the bar leaves that object itself switched on.
void WireProfileBar(GameObject& canvas) {
  ClickOf(canvas, "ProfileBar/Bar/NicknameArea/NicknameButton")
      .Add(&Wired<HudUI>(canvas, "ProfileBar"), &HudUI::ShowEditNicknamePopup);
}

void WireSettings(GameObject& canvas) {
  const std::string body = "Settings/SettingsPanel/Body/";
  ClickOf(canvas, body + "CloseButton")
      .Add(&Wired<SettingsUI>(canvas, "Settings"), &SettingsUI::CloseSettings);
  ClickOf(canvas, body + "ControlsButton")
      .Add(&Wired<BasePopupUI>(canvas, "ControlsPanel"), &BasePopupUI::Show);
}

// Every binding row waits for a key or button when pressed.
void WireControls(GameObject& canvas) {
  const std::string body = "ControlsPanel/Body/";
  // Rows are found by type, not by path, so a row added to the prefab is wired without a change
  // here. A row without a Button on its own object is passed over, where ClickOf would throw.
  for (BindingButton* binding :
       WiredObject(canvas, "ControlsPanel").GetComponentsInChildren<BindingButton>(true))
    if (auto* button = binding->GetComponent<engine::Button>())
      button->onClick.Add(binding, &BindingButton::Listen);
  ClickOf(canvas, body + "ResetButton").Add(&engine::InputBindings::ResetToDefaults);
  ClickOf(canvas, body + "CloseButton")
      .Add(&Wired<BasePopupUI>(canvas, "ControlsPanel"), &BasePopupUI::Hide);
}

// The nickname is confirmed by OK or Return, left by CANCEL or Escape.
void WireNicknameEditor(GameObject& canvas) {
  auto& editor = Wired<EditNicknameUI>(canvas, "EditNickname");
  const std::string body = "EditNickname/NicknamePanel/Body/";
  auto& field = Wired<engine::InputField>(canvas, body + "NicknameField");
  // The field and the two buttons call the same methods, so keyboard and pointer behave alike.
  field.onSubmit.Add(&editor, &EditNicknameUI::UpdateNickname);
  field.onCancel.Add(&editor, &EditNicknameUI::Hide);
  ClickOf(canvas, body + "NicknameOkButton").Add(&editor, &EditNicknameUI::UpdateNickname);
  ClickOf(canvas, body + "NicknameCancelButton").Add(&editor, &EditNicknameUI::Hide);
}

void WireUpdatePopup(GameObject& canvas) {
  const std::string body = "UpdatePopup/Body/";
  ClickOf(canvas, body + "UpdateButton")
      .Add(&Wired<BlacklistVersionController>(canvas, "UpdatePopup"),
           &BlacklistVersionController::OpenLink);
  ClickOf(canvas, body + "CloseButton")
      .Add(&Wired<BasePopupUI>(canvas, "UpdatePopup"), &BasePopupUI::Hide);
}
}  // namespace

// Call this before the game controller's object is switched on, as BuildCourseCanvas does, so that
// the controller starts with its screens set. The returned pointers refer to objects inside the
// canvas and are of no use once it is destroyed.
CanvasScreens BuildCanvas(GameController& game) {
  GameObject* canvas = InstantiatePrefab("UI/Canvas", "Canvas");
  WireMainMenu(*canvas);
  WirePauseButton(*canvas);
  WireProfileBar(*canvas);
  WireSettings(*canvas);
  WireControls(*canvas);
  WireNicknameEditor(*canvas);
  WireUpdatePopup(*canvas);
  CanvasScreens screens;
  screens.mainMenu = &WiredObject(*canvas, "MainMenuUI");
  screens.gamePlay = &WiredObject(*canvas, "GamePlayUI");
  screens.updatePopup = &WiredObject(*canvas, "UpdatePopup");
  screens.profileBar = &WiredObject(*canvas, "ProfileBar/Bar");
  game.MainMenuUI = screens.mainMenu;
  game.GamePlayUI = screens.gamePlay;
  game.m_UpdatePopup = screens.updatePopup;
  // A list of one: the other screens have fields of their own on the controller.
  game.ObjectsToHideInGameButShowInMenu = {screens.profileBar};
  return screens;
}

}  // namespace content
