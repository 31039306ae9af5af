/*
 * Collects SDL's events as held keys, fingers, mouse and queued presses, and turns them once a
 * frame into the engine's InputState. Events only change the stored state and Fill hands it over,
 * so a press between two frames is not lost. Steering and firing from keys, mouse buttons or pads
 * are turned into touches, as if fingers lay on the screen. Positions are in pixels counted from
 * the bottom left, using the sizes last given to SetScreen.
 */
#include "platform/desktop/DesktopInput.h"

#include <algorithm>

#include "platform/device/InputBindings.h"
#include "platform/device/PlayerOptions.h"
#include "platform/device/Settings.h"

namespace engine::desktop {

namespace {

// The positive end of an SDL stick axis; it turns the dead zone from a fraction into axis units.
constexpr float kStickFullThrow = 32767.0f;

// The engine's key for an SDL key, or Key::Count.
Key MapKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_w:
      return Key::W;
    case SDLK_s:
      return Key::S;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_F11:
      return Key::F11;
    case SDLK_p:
      return Key::P;
    case SDLK_m:
      return Key::M;
    default:
      // Stands for no key, and must be tested for before the result is used as an index.
      return Key::Count;
  }
}

}  // namespace

DesktopInput::DesktopInput() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

DesktopInput::~DesktopInput() {
  for (auto& [id, controller] : m_controllers) SDL_GameControllerClose(controller);
}

void DesktopInput::OpenController(int index) {
  if (!SDL_IsGameController(index)) return;
  if (SDL_GameController* c = SDL_GameControllerOpen(index))
    m_controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
}

void DesktopInput::SetScreen(int pixelWidth, int pixelHeight, int windowWidth, int windowHeight) {
  // At least 1, since FromWindow divides by the window's size and a window may report zero.
  m_pixelWidth = std::max(pixelWidth, 1);
  m_pixelHeight = std::max(pixelHeight, 1);
  m_windowWidth = std::max(windowWidth, 1);
  m_windowHeight = std::max(windowHeight, 1);
}

Vec2 DesktopInput::FromWindow(float x, float y) const {
  const float sx = static_cast<float>(m_pixelWidth) / static_cast<float>(m_windowWidth);
  const float sy = static_cast<float>(m_pixelHeight) / static_cast<float>(m_windowHeight);
  // SDL counts y downwards and the game upwards. With a 1280x720 window of 2560x1440 pixels, the
  // point (100, 100) becomes (200, 1440 - 200) = (200, 1240).
  return {x * sx, static_cast<float>(m_pixelHeight) - y * sy};
}

Vec2 DesktopInput::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(m_pixelWidth), (1.0f - y) * static_cast<float>(m_pixelHeight)};
}

// One key can do two things: set the engine's fixed key and, looked up by its SDL name, trigger
// the action the player bound to it.
void DesktopInput::HandleKey(SDL_Keycode key, bool down) {
  const Key k = MapKey(key);
  if (k != Key::Count) m_keys[static_cast<size_t>(k)] = down;
  const auto action = InputBindings::ActionOfKey(SDL_GetKeyName(key));
  if (action == InputAction::SteerLeft) m_keyLeft = down;
  if (action == InputAction::SteerRight) m_keyRight = down;
  // Firing starts a countdown instead of following the key, so even the shortest tap lasts long
  // enough for Fill to see it.
  if (action == InputAction::Fire && down) m_fireLeft = kFireTouchSeconds;
  if (action && down) PressCommand(*action);
}

void DesktopInput::PressCommand(InputAction action) {
  // Actions before AbilityPrevious in the enum are not queued, so the order of the enum matters.
  // Each queued action has its own bit: number 5 sets 1 << 5 = 32.
  if (action >= InputAction::AbilityPrevious && action < InputAction::Count)
    m_actionPresses |= 1u << static_cast<int>(action);
}

void DesktopInput::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      const Vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
      // A motion counts only for a finger whose press arrived here. If the interface took the
      // press, its later moves must not start a touch in the game.
      if (e.type == SDL_FINGERDOWN || m_fingers.count(e.tfinger.fingerId))
        m_fingers[e.tfinger.fingerId] = p;
      break;
    }
    case SDL_FINGERUP:
      m_fingers.erase(e.tfinger.fingerId);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // already a finger
      if (e.button.button == SDL_BUTTON_RIGHT) m_fireLeft = kFireTouchSeconds;
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // Kept at the press, so the touch starts in the right place even if the mouse has not moved
      // before.
      m_mouse = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      m_mouseDown = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        m_mouseDown = false;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        m_mouse = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_KEYDOWN:
      // Without this test a held key would queue its action and restart the fire countdown at
      // every repeat.
      if (!e.key.repeat) HandleKey(e.key.keysym.sym, true);
      break;
    case SDL_KEYUP:
      HandleKey(e.key.keysym.sym, false);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = m_controllers.find(e.cdevice.which); it != m_controllers.end()) {
        SDL_GameControllerClose(it->second);
        m_controllers.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      const char* button = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(e.cbutton.button));
      const auto action = button ? InputBindings::ActionOfPadButton(button) : std::nullopt;
      if (action == InputAction::Fire) m_fireLeft = kFireTouchSeconds;
      if (action) PressCommand(*action);
      break;
    }
    default:
      break;
  }
}

void DesktopInput::Fill(InputState& state, float realDt) {
  state.screenWidth = m_pixelWidth;
  state.screenHeight = m_pixelHeight;
  for (size_t k = 0; k < m_keys.size(); ++k) state.SetKey(static_cast<Key>(k), m_keys[k]);
  for (int action = 0; action < static_cast<int>(InputAction::Count); ++action)
    if (m_actionPresses >> action & 1u) state.PressAction(action);
  // Each press is delivered once; several presses of one action between two frames count as one.
  m_actionPresses = 0;

  // The pads' direction is read afresh each frame, so it needs no release event.
  m_padLeft = m_padRight = false;
  if (!m_controllers.empty()) {
    // The saved value is clamped before use. A dead zone of 0.25 means the stick must pass about
    // 8192 of 32767.
    const float deadZone = std::clamp(Settings::GetFloat(PlayerOptions::kStickDeadzone,
                                                         PlayerOptions::kStickDeadzoneDefault),
                                      0.0f, PlayerOptions::kStickDeadzoneMax) *
                           kStickFullThrow;
    for (const auto& [id, c] : m_controllers) {
      const float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
      m_padLeft |= x < -deadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      m_padRight |=
          x > deadZone || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
  }

  // The touches are rebuilt every frame and numbered from 0: fingers, then the mouse, steering and
  // fire.
  state.ClearTouches();
  const float w = static_cast<float>(m_pixelWidth), h = static_cast<float>(m_pixelHeight);
  int id = 0;
  for (const auto& [finger, p] : m_fingers) state.AddTouch({id++, p, TouchPhase::Moved});
  if (m_mouseDown) state.AddTouch({id++, m_mouse, TouchPhase::Moved});
  const bool left = m_keyLeft || m_padLeft, right = m_keyRight || m_padRight;
  // Left and right together cancel out. Otherwise a still finger is placed in the middle of one
  // half: on a screen 1280 wide, at x = 320 or 960.
  if (left != right)
    state.AddTouch({id++, {left ? w * 0.25f : w * 0.75f, h * 0.5f}, TouchPhase::Stationary});
  // Tested before the time is taken off, so a shot reaches the game at least once, however long
  // the frame.
  if (m_fireLeft > 0.0f) {
    // The fire gesture needs two fingers down: add one, or two when nothing else touches.
    if (state.touchCount() == 0)
      state.AddTouch({id++, {w * 0.5f, h * 0.3f}, TouchPhase::Stationary});
    state.AddTouch({id++, {w * 0.5f, h * 0.2f}, TouchPhase::Stationary});
    m_fireLeft -= realDt;
  }
}

void DesktopInput::Rumble(float seconds) {
  // The limits come before the cast, as a negative time would not fit an unsigned number. 0.2 s
  // gives 200 ms, and 2 s is the longest.
  const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0f, 2.0f) * 1000.0f);
  for (const auto& [id, c] : m_controllers) SDL_GameControllerRumble(c, 0x6000, 0xC000, ms);
}

// Forgets everything held or queued, as if all had been let go. The pad directions need no
// clearing, since Fill reads them anew, and the controllers stay open.
void DesktopInput::Release() {
  m_fingers.clear();
  m_mouseDown = false;
  m_keyLeft = m_keyRight = false;
  m_fireLeft = 0.0f;
  m_actionPresses = 0;
  m_keys.fill(false);
}

}  // namespace engine::desktop
