#pragma once

#include <SDL.h>

#include <map>

#include "platform/device/InputBindings.h"
#include "platform/input/Input.h"

namespace engine::desktop {

// Turns the window's input into touches and keys, the way the game expects a phone:
// - touchscreen fingers are touches;
// - the mouse's left button is one touch (the window keeps presses on widgets from it);
// - the keys bound to steering (Left/A and Right/D unless the player chose others) hold a
//   touch on the left or right half of the screen;
// - the key and pad button bound to firing (Space and the south button), and the right mouse
//   button, make the short second touch that fires an ability;
// - a gamepad's stick or d-pad steers like the keys;
// - the ability keys (1-8 choose a slot, Q/E the previous or next) and the pad's shoulder
//   buttons become action presses.
class DesktopInput : public InputSource {
 public:
  static constexpr float kFireTouchSeconds = 0.1f;

  DesktopInput();
  ~DesktopInput() override;
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // The screen in pixels and the window in SDL's units (they differ on high-DPI screens).
  void SetScreen(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight);
  void HandleEvent(const SDL_Event& event);
  void Fill(InputState& state, float realDt) override;

  // Rumbles every open gamepad (the desktop's vibration).
  void Rumble(float seconds);
  // Forgets held input (the window lost focus).
  void Release();

  // A window position in SDL's units, and a touch position as fractions of the window, in
  // pixels with the origin bottom-left.
  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalised(float x, float y) const;

 private:
  void HandleKey(SDL_Keycode key, bool down);
  // Choosing an ability: handed to the game as an action press in the next frame.
  void PressCommand(InputAction action);
  void OpenController(int index);

  std::map<SDL_FingerID, Vec2> m_fingers;
  bool m_mouseDown = false;
  Vec2 m_mouse{0.0f};
  bool m_keyLeft = false, m_keyRight = false;
  bool m_padLeft = false, m_padRight = false;
  float m_fireLeft = 0.0f;       // seconds the fire touch still lasts
  uint32_t m_actionPresses = 0;  // bits of the actions pressed since the last frame
  std::map<SDL_JoystickID, SDL_GameController*> m_controllers;
  std::array<bool, static_cast<size_t>(Key::Count)> m_keys{};
  int m_pixelWidth = 1280, m_pixelHeight = 720, m_windowWidth = 1280, m_windowHeight = 720;
};

}  // namespace engine::desktop
