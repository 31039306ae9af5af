#pragma once

#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// What the player's pointer and keys do to the widget trees, independent of any window system:
// the backend lays the trees out once per drawn frame, then hands over presses, moves and
// releases (pixels, origin bottom-left) and navigation keys. The topmost widget under the
// pointer takes the press; a panel (any visible image) takes it too and does nothing, so a
// click never reaches what is drawn beneath a dialog. A panel covering the whole screen is
// modal: keyboard focus stays among the controls drawn after it.
//
// Actions are queued and run by RunPending(), which the backend calls after the frame's tree
// has been walked, so they never change the tree under a walk.
class UiInput {
 public:
  enum class Kind { Panel, Button, Slider, Toggle, Field };
  struct Target {
    Kind kind = Kind::Panel;
    Rect box;  // screen pixels, origin bottom-left
    Ref<GameObject> object;
    bool pressable = false;  // a control that reacts now
    bool isBack = false;
    bool focusable = false;
    bool modal = false;
  };
  enum class Move { Up, Down, Left, Right };

  // The canvases' widgets as they are drawn at this screen size, in drawing order.
  void Layout(const Engine& engine, Vec2 screenPixels);
  const std::vector<Target>& targets() const { return m_targets; }
  // The widget trees of the last layout, in drawing order ("Canvas" first).
  const std::vector<const GameObject*>& canvases() const { return m_canvases; }

  // The topmost widget or panel at a pixel, or nothing.
  const Target* TopmostAt(Vec2 pixel) const;
  bool IsOver(Vec2 pixel) const { return TopmostAt(pixel) != nullptr; }

  // Pointer (the mouse's left button or a finger). A press that lands on no widget returns
  // false: it belongs to the game.
  bool PointerDown(Vec2 pixel);
  void PointerMove(Vec2 pixel);
  void PointerUp(Vec2 pixel);
  // The control under the pointer and the one being held, for highlighting.
  GameObject* hovered() const;
  GameObject* held() const { return m_pressed.Get(); }

  // Keyboard and gamepad. Each returns whether the interface used the key; keys it leaves go
  // to the game (steering, firing).
  bool Navigate(Move move);
  bool Press();
  bool Back();
  // The focused control, shown once keys or the pad have been used (a pointer hides it). When
  // it goes (its panel closed) the focus returns to the control it had before that panel
  // opened, else to the first control of the topmost panel.
  GameObject* focused() const { return m_focus.Get(); }
  bool focusVisible() const { return m_focusVisible && m_focus; }
  const Target* FocusedTarget() const;

  void RunPending();
  // Forgets any press in progress (the window lost focus).
  void Release() { m_pressed = nullptr; }

 private:
  size_t ScopeStart() const;
  std::vector<const Target*> Focusable() const;
  const Target* Find(const GameObject* object) const;
  // The focus, moved to the scope's first control when it is missing or beneath a modal.
  const Target* EnsureFocus();
  void Activate(const Target& target);
  // Tells the buttons that the pointer left one and came over another.
  void UpdateHover();
  void DragSlider(const Target& target, Vec2 pixel);
  void Queue(std::function<void()> action) { m_pending.push_back(std::move(action)); }

  std::vector<Target> m_targets;
  std::vector<const GameObject*> m_canvases;  // kept to spare an allocation per frame
  std::vector<std::function<void()>> m_pending;
  Ref<GameObject> m_pressed;
  Ref<GameObject> m_hovered;
  Ref<GameObject> m_focus;
  // Focused controls that a panel opened over, latest last.
  static constexpr size_t kFocusHistory = 8;
  std::vector<Ref<GameObject>> m_focusHistory;
  bool m_focusVisible = false;
  Vec2 m_pointer{-1.0f};
  Vec2 m_screen{0.0f};
};

}  // namespace engine
