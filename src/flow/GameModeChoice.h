#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The main menu's choice between the police chase and the drift course, kept in the settings
// ("GameMode") between launches. Playing starts a chase round here, or opens the course scene.
// A pointer or a finger picks one of the two halves; the arrows and the pad reach the row as one
// control (so that the menu's other moves stay as they were), whose press switches the mode.
// The menu's tagline says what the chosen mode asks of the player.
class GameModeChoice : public engine::ComponentOf<GameModeChoice> {
 public:
  static void DescribeFields(engine::FieldTable& fields);
  enum class Mode { Chase = 0, Course = 1 };
  static constexpr const char* kModeKey = "GameMode";
  static constexpr const char* kCourseScene = "Scenes/DriftCourse";

  static Mode StoredMode();
  static void StoreMode(Mode mode);

  void OnEnable() override;
  void Start() override { ShowChoice(); }
  // The play control of the main menu.
  void Play();
  void ChooseChase() { Choose(Mode::Chase); }
  void ChooseCourse() { Choose(Mode::Course); }
  void SwitchMode() { Choose(StoredMode() == Mode::Chase ? Mode::Course : Mode::Chase); }

  engine::Ref<engine::Button> switchButton;
  engine::Ref<engine::Button> chaseButton;
  engine::Ref<engine::Button> courseButton;
  engine::Color selectedColor = engine::Color::Hex(0xffd23f);
  engine::Color idleColor = engine::Color::Hex(0x39435a);
  engine::Ref<engine::Text> tagline;  // wired by the menu's content
  std::string chaseTagline;
  std::string courseTagline;

 private:
  void Choose(Mode mode);
  void ShowChoice();
};
