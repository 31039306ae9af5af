/*
 * Keeps the picked mode in the settings, repaints the menu to match and starts the mode on
 * request. The setting is the only record of the choice: picking writes it, while painting and
 * playing read it back, so the component holds no copy that could drift from it. OnEnable connects
 * the buttons and paints at once.
 */
#include "flow/GameModeChoice.h"

#include "flow/GameController.h"
#include "flow/SceneController.h"
#include "platform/core/FieldTable.h"
#include "platform/device/Settings.h"

void GameModeChoice::DescribeFields(engine::FieldTable& fields) {
  fields.Add("switchButton", &GameModeChoice::switchButton);
  fields.Add("chaseButton", &GameModeChoice::chaseButton);
  fields.Add("courseButton", &GameModeChoice::courseButton);
  fields.Add("selectedColor", &GameModeChoice::selectedColor);
  fields.Add("idleColor", &GameModeChoice::idleColor);
  fields.Add("tagline", &GameModeChoice::tagline);
  fields.Add("chaseTagline", &GameModeChoice::chaseTagline);
  fields.Add("courseTagline", &GameModeChoice::courseTagline);
}

// Anything but the course, an unknown value included, plays the chase.
GameModeChoice::Mode GameModeChoice::StoredMode() {
  return engine::Settings::GetInt(kModeKey, 0) == static_cast<int>(Mode::Course) ? Mode::Course
                                                                                 : Mode::Chase;
}

void GameModeChoice::StoreMode(Mode mode) {
  engine::Settings::SetInt(kModeKey, static_cast<int>(mode));
}

void GameModeChoice::OnEnable() {
  // Each button is optional; one that isn't set is simply not listened to.
  if (switchButton) Listen(switchButton->onClick, &GameModeChoice::SwitchMode);
  if (chaseButton) Listen(chaseButton->onClick, &GameModeChoice::ChooseChase);
  if (courseButton) Listen(courseButton->onClick, &GameModeChoice::ChooseCourse);
  ShowChoice();
}

void GameModeChoice::Choose(Mode mode) {
  StoreMode(mode);
  ShowChoice();
}

void GameModeChoice::ShowChoice() {
  const Mode mode = StoredMode();
  // Runs for both halves on every repaint, so the half that lost the choice returns to idleColor.
  const auto paint = [&](const engine::Ref<engine::Button>& button, Mode shows) {
    if (!button) return;
    if (auto* image = button->gameObject().GetComponent<engine::Image>())
      image->color = mode == shows ? selectedColor : idleColor;
  };
  paint(chaseButton, Mode::Chase);
  paint(courseButton, Mode::Course);
  const std::string& says = mode == Mode::Course ? courseTagline : chaseTagline;
  // An empty tagline leaves the text that is already shown.
  if (tagline && !says.empty()) tagline->text = says;
}

void GameModeChoice::Play() {
  // The course opens as a scene of its own, while the chase begins in the current one and needs a
  // GameController instance; without it the call does nothing.
  if (StoredMode() == Mode::Course) {
    SceneController::LoadScene(kCourseScene);
  } else if (GameController::instance) {
    GameController::instance->StartGame();
  }
}
