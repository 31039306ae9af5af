#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/EnumNames.h"

namespace engine {

// What the player's keys and pad buttons do, as the player chose them. Names are the
// window system's names of keys ("Left", "A", "Space") and pad buttons ("a", "start"); they are
// kept in the settings store ("KeyBinding.<action>" as names joined by commas,
// "PadBinding.<action>") and fall back to the defaults. A key or button belongs to one action at
// most: binding it to one takes it from any other. The arrows, Return, Space and Escape also move
// through the menus, whatever is bound. The ability actions choose a slot of the ability bar
// (the previous or next one, or one by its number); the window hands them to the game as
// action presses (InputState::PressAction).
enum class InputAction {
  SteerLeft,
  SteerRight,
  Fire,
  Pause,
  AbilityPrevious,
  AbilityNext,
  Ability1,
  Ability2,
  Ability3,
  Ability4,
  Ability5,
  Ability6,
  Ability7,
  Ability8,
  Count
};

class InputBindings {
 public:
  static constexpr int kKeysPerAction = 2;
  enum class Device { Keyboard, Pad };
  struct Capture {
    InputAction action;
    Device device;
  };

  static const char* ActionName(InputAction action);  // "SteerLeft", for the settings keys
  static std::vector<std::string> Keys(InputAction action);
  static std::string PadButton(InputAction action);  // "" when none
  // The action of a key or pad button, if any.
  static std::optional<InputAction> ActionOfKey(const std::string& key);
  static std::optional<InputAction> ActionOfPadButton(const std::string& button);

  // Makes the key the action's first one (the earlier first one stays as the second).
  static void BindKey(InputAction action, const std::string& key);
  static void BindPadButton(InputAction action, const std::string& button);
  static void ResetToDefaults();

  // The settings panel asks for the next key or button; the window hands it over.
  static void BeginCapture(InputAction action, Device device) {
    s_capture = Capture{action, device};
    ++s_revision;
  }
  static void CancelCapture() {
    s_capture.reset();
    ++s_revision;
  }
  static const std::optional<Capture>& capture() { return s_capture; }
  // Binds the offered key or button when one is awaited; true when it was taken.
  static bool OfferKey(const std::string& key);
  static bool OfferPadButton(const std::string& button);

  // Grows with every change, so that a view can tell when to redraw.
  static int revision() { return s_revision; }

 private:
  static void StoreKeys(InputAction action, const std::vector<std::string>& keys);
  static inline std::optional<Capture> s_capture;
  static inline int s_revision = 0;
};

template <>
struct EnumNames<InputAction> {
  static constexpr std::array<std::string_view, 14> names{
      "SteerLeft",   "SteerRight", "Fire",     "Pause",    "AbilityPrevious",
      "AbilityNext", "Ability1",   "Ability2", "Ability3", "Ability4",
      "Ability5",    "Ability6",   "Ability7", "Ability8"};
};
template <>
struct EnumNames<InputBindings::Device> {
  static constexpr std::array<std::string_view, 2> names{"Keyboard", "Pad"};
};

}  // namespace engine
