#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};  // pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint8_t {
  Left,
  Right,
  Up,
  Down,
  A,
  D,
  W,
  S,
  Space,
  Enter,
  Escape,
  Backspace,
  F11,
  P,
  M,
  Count
};

// This frame's input, filled by the input source at the start of the frame.
class InputState {
 public:
  static constexpr int kMaxTouches = 10;

  int touchCount() const { return m_touchCount; }
  const Touch& GetTouch(int i) const { return m_touches[static_cast<size_t>(i)]; }
  void ClearTouches() { m_touchCount = 0; }
  void AddTouch(const Touch& t) {
    if (m_touchCount < kMaxTouches) m_touches[static_cast<size_t>(m_touchCount++)] = t;
  }

  bool GetKey(Key k) const { return m_keys[Index(k)]; }
  bool GetKeyDown(Key k) const { return m_keys[Index(k)] && !m_previousKeys[Index(k)]; }
  bool GetKeyUp(Key k) const { return !m_keys[Index(k)] && m_previousKeys[Index(k)]; }
  void SetKey(Key k, bool down) { m_keys[Index(k)] = down; }
  // Keeps this frame's keys as the previous frame's, for GetKeyDown/GetKeyUp, and forgets the
  // last frame's action presses.
  void BeginFrame() {
    m_previousKeys = m_keys;
    m_actionPresses = 0;
  }

  // Actions (as the device's bindings number them) pressed since the last frame, for the
  // ones that are commands rather than held keys: choosing an ability.
  static constexpr int kMaxActions = 32;
  void PressAction(int action) {
    if (action >= 0 && action < kMaxActions) m_actionPresses |= 1u << action;
  }
  bool ActionPressed(int action) const {
    return action >= 0 && action < kMaxActions && (m_actionPresses >> action & 1u);
  }

  int screenWidth = 1280;
  int screenHeight = 720;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  std::array<Touch, kMaxTouches> m_touches{};
  int m_touchCount = 0;
  std::array<bool, static_cast<size_t>(Key::Count)> m_keys{};
  std::array<bool, static_cast<size_t>(Key::Count)> m_previousKeys{};
  uint32_t m_actionPresses = 0;
};

// Gameplay's view of this frame's input.
class Input {
 public:
  static InputState& state() { return s_state; }
  static int touchCount() { return s_state.touchCount(); }
  static const Touch& GetTouch(int i) { return s_state.GetTouch(i); }
  static bool GetKey(Key k) { return s_state.GetKey(k); }
  static bool GetKeyDown(Key k) { return s_state.GetKeyDown(k); }
  static bool ActionPressed(int action) { return s_state.ActionPressed(action); }
  static int screenWidth() { return s_state.screenWidth; }
  static int screenHeight() { return s_state.screenHeight; }

 private:
  static inline InputState s_state;
};

// Fills this frame's input. Sources: scripted (tests), bots, the desktop window.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the start of every frame with the previous state still in place.
  virtual void Fill(InputState& state, float realDt) = 0;
};

// A script of touch states: each step holds a set of touch positions for a number of frames.
class ScriptedInput : public InputSource {
 public:
  struct Step {
    int frames = 1;
    std::vector<Vec2> touches;
  };
  void Add(int frames, std::vector<Vec2> touches = {}) {
    m_steps.push_back({frames, std::move(touches)});
  }
  // Holds touches until changed; for tests that set input frame by frame.
  void Hold(std::vector<Vec2> touches) {
    m_steps.clear();
    m_step = 0;
    m_frameInStep = 0;
    m_held = std::move(touches);
  }
  void Fill(InputState& state, float realDt) override;

 private:
  std::vector<Step> m_steps;
  std::vector<Vec2> m_held;
  size_t m_step = 0;
  int m_frameInStep = 0;
};

// Another source's input on a screen of the size given here: a bot driving a window sees the
// window's screen, as the window's own input does, so the interface is laid out for it.
class SizedInput : public InputSource {
 public:
  explicit SizedInput(InputSource& inner) : m_inner(&inner) {}
  void SetScreen(int width, int height) {
    m_width = width;
    m_height = height;
  }
  void Fill(InputState& state, float realDt) override {
    state.screenWidth = m_width;
    state.screenHeight = m_height;
    m_inner->Fill(state, realDt);
  }

 private:
  InputSource* m_inner;
  int m_width = InputState{}.screenWidth;
  int m_height = InputState{}.screenHeight;
};

}  // namespace engine
