#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/AudioMixer.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/Renderer.h"
#include "platform/desktop/UiView.h"

namespace engine::desktop {

struct DesktopOptions {
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Frames of exactly 1/60 s of game time however long they take to draw (screenshots and
  // measurements), instead of the real time between frames.
  bool fixedStep = false;
  // Write the frames drawn at these game times as PNGs, then stop.
  struct Screenshot {
    std::string path;
    double at = 0.0;
  };
  std::vector<Screenshot> screenshots;
  // Stop after this many frames (0: run until the window closes).
  int maxFrames = 0;
  // The 3D picture's resolution as a fraction of the window's (slow graphics, huge screens).
  float renderScale = 1.0f;
  // Print frame times and draw calls when stopping.
  bool printStats = false;
  // Run on SDL's offscreen driver when there is no display (pictures only); otherwise no
  // display is an error.
  bool allowOffscreen = false;
  // With vsync asked for, frames never come faster than this many a second, for displays where
  // vsync has no effect: 0 means the display's refresh rate (60 when unknown), below 0 no cap.
  int maxFrameRate = 0;
  // The window's icon (a PNG); none when empty or unreadable.
  std::filesystem::path icon;
};

// The windowed game: an SDL2 window with an OpenGL 3.3 core context, the renderer, the widget
// view, the audio mixer and the window's input. It drives the engine's frames; when the window
// loses focus (and the "PauseOnFocusLoss" setting is on, as it is by default) the whole
// simulation holds and the pause screen shows until the player resumes. F11 toggles full screen.
// Keys and the pad drive the widgets: arrows and the d-pad move the focus, Return, Space and the
// south button press, Escape and the east button go back (in a round: pause); the key and pad
// button bound to pausing (P and Start unless the player chose others) pause and resume. The
// pause screen offers RESUME and MENU; the game hears MENU as Application::menuRequested.
class DesktopApp : private FrameBackend {
 public:
  explicit DesktopApp(DesktopOptions options);
  ~DesktopApp() override;
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Opens the window and everything in it; false (with the reason) when that is impossible.
  bool Open(std::string& error);
  // Runs frames of `engine` until the window closes, the frame limit or the screenshot.
  // `input` replaces the window's input as the engine's source when given (a bot); it is told
  // the window's screen size.
  // Returns the process's exit code.
  int Run(Engine& engine, InputSource* input = nullptr);

  // Called after every engine frame (the application's own checks).
  std::function<void(Engine&)> afterFrame;

  DesktopInput& input() { return *m_input; }
  const Renderer& renderer() const { return *m_renderer; }
  const UiView& view() const { return *m_view; }
  bool paused() const { return m_paused; }
  void SetPaused(bool paused);
  void ToggleFullscreen();
  // Writes the frame drawn last as a PNG (and says so on stdout); false when that fails.
  bool TakeScreenshot(const std::string& path);

 private:
  void Draw() override;
  void DrawEverything();
  void ShowLastFrame();
  void HandleEvents(bool& quit);
  // Each returns whether the interface used the event (else it goes to the game's input).
  bool HandlePointer(const SDL_Event& e);
  bool HandleKey(SDL_Keycode key, bool repeat);
  bool HandlePadButton(Uint8 button);
  enum class Nav { Up, Down, Left, Right, Press, Back };
  bool Navigate(Nav nav);
  void TogglePause();
  void ChoosePause(UiView::PauseChoice choice);
  void ApplyDisplaySettings();
  // SDL on a real display. Without one SDL falls back to drivers that show nothing (a game
  // nobody sees): that is an error unless the options allow it.
  bool StartVideo(std::string& error);
  void UpdateScreenSize();
  void SetWindowIcon();
  // The shortest time between frames in performance-counter ticks (0: no cap).
  Uint64 MinimumFrameTicks() const;
  void PrintStats() const;

  DesktopOptions m_options;
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  bool m_sdlStarted = false;
  std::unique_ptr<Renderer> m_renderer;  // GL objects: go before the context
  std::unique_ptr<UiView> m_view;
  AudioMixer m_mixer;
  std::unique_ptr<DesktopInput> m_input;
  std::unique_ptr<SizedInput> m_sizedInput;  // a replacement source (a bot), on this screen
  Engine* m_engine = nullptr;
  bool m_paused = false;
  bool m_resumeAsked = false;
  bool m_menuAsked = false;          // with the resume: the player chose the main menu
  int m_pauseFocus = 0;              // the pause screen's focused control
  bool m_fullscreenSetting = false;  // as last applied
  bool m_frameWaiting = false;       // drawn, not yet shown
  int m_pixelWidth = 0;
  int m_pixelHeight = 0;
  std::vector<float> m_frameMs;
  std::vector<float> m_frameCpuMs;  // the process's CPU time: steadier on a busy machine
  std::vector<int> m_drawCalls;
  std::vector<int> m_uiCommands;
  std::vector<int> m_uiDraws;  // GL draws: a command's fills and glyphs can take several
  // Where the last drawn frame's time went on the main thread, in milliseconds: the interface's
  // layout, showing the previous frame, the scene's draws (its shadow map's too) and the
  // interface's draws with the flush (a software renderer rasterises as it flushes).
  struct DrawSections {
    float layoutMs = 0, showMs = 0, sceneMs = 0, interfaceMs = 0;
  };
  DrawSections m_lastDraw;
  std::vector<DrawSections> m_drawSections;
  int m_maxInstances = 0;
};

}  // namespace engine::desktop
