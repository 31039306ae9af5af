#pragma once

#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/UiPainter.h"
#include "platform/desktop/VectorSpritePainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"

namespace engine::desktop {

// Draws the scene's widget trees (every object with a Canvas, "Canvas" first) with Dear ImGui
// and turns the player's clicks, drags and typing into widget actions. Widgets are laid out
// from their RectTransforms at the window's size; text uses DejaVu fonts at sizes that scale
// with the canvas. Presses and keys go through UiInput, laid out as each frame is drawn, so the
// topmost widget takes a click; its actions run after the whole tree is drawn, never while it
// is walked. Text fields keep ImGui's own editing.
class UiView {
 public:
  UiView() = default;
  ~UiView();
  UiView(const UiView&) = delete;
  UiView& operator=(const UiView&) = delete;

  bool Init(SDL_Window* window, SDL_GLContext context, std::string& error);
  // Gives ImGui the event; true when the interface takes it (typing into a field).
  bool ProcessEvent(const SDL_Event& event);

  // One interface frame: begin, draw the canvases (and the pause screen), end and render.
  void BeginFrame();
  void DrawCanvases(const Engine& engine);
  // The generated intro of a playing VideoPlayer, over the whole window.
  void DrawVideo(const Engine& engine);
  // The pause screen over everything, its controls in this order; `focus` is the control that
  // keys and the pad move between (-1: none shown). Returns the control the pointer pressed.
  enum class PauseChoice { None, Resume, Menu };
  static constexpr int kPauseChoices = 2;
  PauseChoice DrawPauseScreen(int focus);
  void Render();

  UiInput& ui() { return m_ui; }
  const UiInput& ui() const { return m_ui; }
  // Whether a text field has the keyboard.
  bool typing() const;
  int drawCommands() const { return m_drawCommands; }
  // The GL draws that the last frame's commands took.
  int draws() const { return m_painter.draws(); }

 private:
  // Canvas units to ImGui's screen points: a 2D affine map (y flipped).
  struct Placement : CanvasAxes {
    Placement() { axisY = {0.0f, -1.0f}; }  // ImGui's y runs down the screen
    float alpha = 1.0f;
    ImVec2 Map(Vec2 p) const;
    float unit() const { return glm::length(axisX); }
  };
  struct Pending {
    std::function<void()> action;
  };

  void LoadFonts();
  ImFont* FontFor(float pixels, bool bold) const;
  void DrawObject(const GameObject& object, const Rect& parent, const Placement& placement,
                  bool interactable);
  void DrawImage(const GameObject& object, const Rect& rect, const Placement& p);
  void DrawText(const GameObject& object, const Rect& rect, const Placement& p);
  void DrawButton(const GameObject& object, const Rect& rect, const Placement& p);
  void DrawSlider(const GameObject& object, const Rect& rect, const Placement& p);
  void DrawToggle(const GameObject& object, const Rect& rect, const Placement& p);
  void DrawInputField(const GameObject& object, const Rect& rect, const Placement& p);
  // Whether the widget is the topmost one at its centre, as the last layout has it.
  bool OnTop(const GameObject& object) const;
  void DrawFocus();
  ImVec2 FromPixels(Vec2 pixel) const;

  bool m_initialised = false;
  std::vector<ImFont*> m_regular;  // ascending sizes
  std::vector<ImFont*> m_bold;
  std::vector<float> m_fontSizes;
  std::vector<Pending> m_pending;
  UiInput m_ui;
  VectorSpritePainter m_sprites;
  UiPainter m_painter;
  float m_pointsPerPixel = 1.0f;
  float m_displayHeight = 720.0f;
  float m_textScale = 1.0f;               // the player's text size setting
  const GameObject* m_hovered = nullptr;  // this frame's control under the pointer
  int m_drawCommands = 0;
  std::string m_editBuffer;
};

}  // namespace engine::desktop
