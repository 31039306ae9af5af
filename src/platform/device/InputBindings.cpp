/*
 * Maps keys and pad buttons to actions and records the player's changes. Lookups read Settings
 * each time and fall back to a table of defaults, so no binding is cached here. BindKey and
 * BindPadButton walk all actions to take the name from its other holders before the new one is
 * stored. A capture is the one piece of pending state: BeginCapture sets it, and the next offer
 * from the matching device consumes it and binds.
 */
#include "platform/device/InputBindings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/core/ProcessState.h"
#include "platform/device/Settings.h"

namespace engine {

namespace {
const ProcessState::Reset kResetCapture([] { InputBindings::CancelCapture(); });

constexpr size_t kActions = static_cast<size_t>(InputAction::Count);

struct Defaults {
  const char* name;
  std::vector<std::string> keys;
  const char* padButton;
};

// Rows must stand in the order of InputAction, as DefaultsOf indexes by its value. The names are
// part of the settings keys, so changing one cuts players off from what they stored under it. An
// empty pad button means none.
const std::array<Defaults, kActions>& AllDefaults() {
  static const std::array<Defaults, kActions> defaults = {{
      {"SteerLeft", {"Left", "A"}, ""},
      {"SteerRight", {"Right", "D"}, ""},
      {"Fire", {"Space"}, "a"},
      {"Pause", {"P"}, "start"},
      {"AbilityPrevious", {"Q"}, "leftshoulder"},
      {"AbilityNext", {"E"}, "rightshoulder"},
      {"Ability1", {"1"}, ""},
      {"Ability2", {"2"}, ""},
      {"Ability3", {"3"}, ""},
      {"Ability4", {"4"}, ""},
      {"Ability5", {"5"}, ""},
      {"Ability6", {"6"}, ""},
      {"Ability7", {"7"}, ""},
      {"Ability8", {"8"}, ""},
  }};
  return defaults;
}

const Defaults& DefaultsOf(InputAction action) {
  return AllDefaults()[static_cast<size_t>(action)];
}

std::string KeySetting(InputAction action) {
  return std::string("KeyBinding.") + DefaultsOf(action).name;
}
std::string PadSetting(InputAction action) {
  return std::string("PadBinding.") + DefaultsOf(action).name;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    // With no further comma, end becomes the text's size and the next start passes it, which ends
    // the loop. Empty pieces are dropped: "Left,,A" gives two names and "" gives none.
    const size_t end = std::min(text.find(',', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

// Key names are compared as the window system writes them, but letters in any case.
bool SameName(const std::string& a, const std::string& b) {
  // The form with both ends also compares lengths, so a prefix does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

template <typename F>
void ForEachAction(F f) {
  for (size_t i = 0; i < kActions; ++i) f(static_cast<InputAction>(i));
}

}  // namespace

const char* InputBindings::ActionName(InputAction action) { return DefaultsOf(action).name; }

std::vector<std::string> InputBindings::Keys(InputAction action) {
  const std::string key = KeySetting(action);
  // Presence is tested, not content: a stored empty list means the player left the action without
  // keys, and the defaults must not return.
  return Settings::HasKey(key) ? Split(Settings::GetString(key)) : DefaultsOf(action).keys;
}

std::string InputBindings::PadButton(InputAction action) {
  return Settings::GetString(PadSetting(action), DefaultsOf(action).padButton);
}

std::optional<InputAction> InputBindings::ActionOfKey(const std::string& key) {
  std::optional<InputAction> found;
  ForEachAction([&](InputAction a) {
    // The first match in enum order wins, should the stored settings give one key to two actions.
    for (const std::string& k : Keys(a))
      if (!found && SameName(k, key)) found = a;
  });
  return found;
}

std::optional<InputAction> InputBindings::ActionOfPadButton(const std::string& button) {
  std::optional<InputAction> found;
  ForEachAction([&](InputAction a) {
    // An empty name stands for no button; without this test it would match the first action that
    // has none.
    if (!found && !button.empty() && SameName(PadButton(a), button)) found = a;
  });
  return found;
}

void InputBindings::StoreKeys(InputAction action, const std::vector<std::string>& keys) {
  Settings::SetString(KeySetting(action), Join(keys));
}

void InputBindings::BindKey(InputAction action, const std::string& key) {
  // The comma separates names in the stored list, so a name holding one would come back as two.
  if (key.empty() || key.find(',') != std::string::npos) return;
  ForEachAction([&](InputAction other) {
    std::vector<std::string> keys = Keys(other);
    // remove_if only moves the names to keep to the front; an end result equal to keys.end() means
    // the key was not there, and another action's settings are then left unwritten.
    const auto kept = std::remove_if(keys.begin(), keys.end(),
                                     [&](const std::string& k) { return SameName(k, key); });
    if (other == action) {
      keys.erase(kept, keys.end());
      // The key was taken out above, so it cannot appear twice. Binding F to Fire turns Space into
      // F, Space; binding G next gives G, F and drops Space.
      keys.insert(keys.begin(), key);
      if (keys.size() > kKeysPerAction) keys.resize(kKeysPerAction);
      StoreKeys(other, keys);
    } else if (kept != keys.end()) {
      keys.erase(kept, keys.end());
      // An action that loses its last key stores an empty list, which Keys respects.
      StoreKeys(other, keys);
    }
  });
  ++s_revision;
}

void InputBindings::BindPadButton(InputAction action, const std::string& button) {
  if (button.empty()) return;
  ForEachAction([&](InputAction other) {
    // An empty value is stored because deleting the setting would bring the default back: with "a"
    // bound to Pause, Fire would still answer to "a".
    if (other != action && SameName(PadButton(other), button))
      Settings::SetString(PadSetting(other), "");
  });
  Settings::SetString(PadSetting(action), button);
  ++s_revision;
}

void InputBindings::ResetToDefaults() {
  ForEachAction([](InputAction a) {
    // Deleting the settings lets the table apply again, with no copy of the defaults stored.
    Settings::DeleteKey(KeySetting(a));
    Settings::DeleteKey(PadSetting(a));
  });
  s_capture.reset();
  ++s_revision;
}

bool InputBindings::OfferKey(const std::string& key) {
  // A key offered while a pad button is awaited is not taken, and the capture stays open.
  if (!s_capture || s_capture->device != Device::Keyboard) return false;
  // Copied out first, since the reset destroys the capture that holds it.
  const InputAction action = s_capture->action;
  s_capture.reset();
  BindKey(action, key);
  return true;
}

bool InputBindings::OfferPadButton(const std::string& button) {
  if (!s_capture || s_capture->device != Device::Pad) return false;
  const InputAction action = s_capture->action;
  // The capture ends before the binding, so one capture takes one button.
  s_capture.reset();
  BindPadButton(action, button);
  return true;
}

}  // namespace engine
