/*
 * Opens an SDL window with an OpenGL context and runs the game in it. Open builds the renderer,
 * the widget view and the input that Run relies on, so it must succeed first. Each pass of Run's
 * loop handles events, carries out requests, steps the engine or redraws the pause screen, takes
 * measurements and waits out the frame cap. Events are offered to the interface first and reach
 * the game's input only when it leaves them. Pausing happens at once, while resuming and going to
 * the menu are flags that the loop acts on, so that the clock restarts with them.
 */
#include "platform/desktop/DesktopApp.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/desktop/PngFile.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/device/PlayerOptions.h"
#include "platform/device/Settings.h"
#include "platform/device/Vibration.h"

namespace engine::desktop {

namespace {

// The step given to the engine in fixed-step runs, whatever the real time between frames.
constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr const char* kFullscreenSetting = PlayerOptions::kFullscreen;
constexpr float kRumbleSeconds = 0.2f;
constexpr int kFallbackFrameRate = 60;  // when the display does not say its refresh rate
// A display that is named but refuses the connection (a busy server) gets this many tries.
constexpr int kDisplayAttempts = 5;
// No wait follows the last try, so five tries cost at most 4 * 200 = 800 ms of waiting.
constexpr Uint32 kDisplayRetryMs = 200;

// CPU time of every thread of the process (the software renderer's too), in milliseconds.
double ProcessCpuMs() {
  // Only differences between two readings mean anything here. 2 s and 500,000,000 ns give 2000 +
  // 500 = 2500 ms.
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Takes its own copy of the values, so that sorting leaves the caller's frame order alone. q must
// lie between 0 and 1, or the index leaves the array.
float Percentile(std::vector<float> values, float q) {
  if (values.empty()) return 0.0f;
  std::sort(values.begin(), values.end());
  // The index is cut down, not interpolated: for 10 values and q = 0.95 it is 0.95 * 9 = 8.55, so
  // element 8, the ninth smallest.
  return values[static_cast<size_t>(q * static_cast<float>(values.size() - 1))];
}

}  // namespace

DesktopApp::DesktopApp(DesktopOptions options) : m_options(std::move(options)) {}

// Tears down in reverse order of need, also after an Open that stopped halfway, hence the tests.
// The vibration handler uses m_input and goes before it; the input closes its controllers while
// SDL still runs; the view and the renderer go while the GL context still exists.
DesktopApp::~DesktopApp() {
  Vibration::SetHandler(nullptr);
  m_input.reset();
  m_view.reset();
  m_renderer.reset();
  if (m_context) SDL_GL_DeleteContext(m_context);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_sdlStarted) SDL_Quit();
}

bool DesktopApp::StartVideo(std::string& error) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  const bool displayNamed = (display && *display) || (wayland && *wayland);
  for (int attempt = 1;; ++attempt) {
    // An error from SDL itself ends the attempts at once; the retries are for an SDL that starts,
    // but on a driver that shows nothing.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open a display: ") + SDL_GetError();
      return false;
    }
    m_sdlStarted = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A successful SDL_Init does not prove there is a screen, so the name of the chosen driver
    // decides.
    if (m_options.allowOffscreen || (driver != "offscreen" && driver != "dummy")) return true;
    // SDL must be shut down for the next SDL_Init to choose a driver afresh. Clearing the flag
    // keeps the destructor from quitting SDL a second time.
    SDL_Quit();
    m_sdlStarted = false;
    // With no display named there is nothing to wait for, so the first try is also the last.
    if (!displayNamed || attempt == kDisplayAttempts) break;
    SDL_Delay(kDisplayRetryMs);
  }
  error = std::string("cannot open a display (DISPLAY is ") +
          (display && *display ? std::string("'") + display + "'" : "not set") +
          "); start the game from a desktop session, or use --headless";
  return false;
}

bool DesktopApp::Open(std::string& error) {
  // Asks SDL not to request that an X11 compositor be bypassed for this window. It is read when
  // the window is created, so it has to be set before that.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (!StartVideo(error)) return false;
  // These attributes apply to windows and contexts created afterwards, so they must come before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the ground's shadows darken each pixel once
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // The flag asks for full screen for this run; the setting keeps the player's choice.
  m_fullscreenSetting = Settings::GetInt(kFullscreenSetting, 0) != 0;
  // Either one is enough for full screen, but m_fullscreenSetting records the saved choice alone,
  // since ApplyDisplaySettings compares against that.
  if (m_options.fullscreen || m_fullscreenSetting) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m_window = SDL_CreateWindow("Sirens", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              m_options.width, m_options.height, flags);
  if (!m_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SetWindowIcon();
  m_context = SDL_GL_CreateContext(m_window);
  if (!m_context) {
    error = std::string("cannot get OpenGL 3.3: ") + SDL_GetError();
    return false;
  }
  // The context must be current before glewInit, which looks up the GL functions through it.
  SDL_GL_MakeCurrent(m_window, m_context);
  SDL_GL_SetSwapInterval(m_options.vsync ? 1 : 0);
  // Makes GLEW load every entry point it can find, rather than trust the old extension string,
  // which a core profile no longer offers.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW on a non-GLX context reports a missing GLX display while the functions still load.
  if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
    error = std::string("cannot load OpenGL: ") +
            reinterpret_cast<const char*>(glewGetErrorString(glew));
    return false;
  }
  const std::string gpu = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m_renderer = std::make_unique<Renderer>();
  m_view = std::make_unique<UiView>();
  // Both create GL objects, so they wait until the functions are loaded. The view is not
  // initialised if the renderer fails, and error then holds the renderer's reason.
  if (!m_renderer->Init(error) || !m_view->Init(m_window, m_context, error)) return false;
  m_renderer->SetRenderScale(m_options.renderScale);
  Log::Info(std::string("<DesktopApp>: OpenGL ") +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " + gpu + ", 3D at " +
            std::to_string(static_cast<int>(m_renderer->renderScale() * 100)) + "% resolution");
  // Its constructor lists the connected controllers, which needs the SDL subsystem started in
  // StartVideo.
  m_input = std::make_unique<DesktopInput>();
  Vibration::SetHandler([this] { m_input->Rumble(kRumbleSeconds); });
  // The result is ignored on purpose: a machine without sound still gets its window.
  m_mixer.Open();
  // Comes after m_input is made, because the sizes are passed on to it.
  UpdateScreenSize();
  return true;
}

// Keeps two sizes apart: the window's units, in which SDL reports the mouse, and the drawable's
// pixels, in which the game draws. On a high-density screen a 1280x720 window may have 2560x1440
// pixels.
void DesktopApp::UpdateScreenSize() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_window, &ww, &wh);
  SDL_GL_GetDrawableSize(m_window, &m_pixelWidth, &m_pixelHeight);
  m_input->SetScreen(m_pixelWidth, m_pixelHeight, ww, wh);
  // Exists only while Run is using a replacement input source.
  if (m_sizedInput) m_sizedInput->SetScreen(m_pixelWidth, m_pixelHeight);
  Input::state().screenWidth = m_pixelWidth;
  Input::state().screenHeight = m_pixelHeight;
}

void DesktopApp::SetWindowIcon() {
  if (m_options.icon.empty()) return;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  std::string error;
  if (!ReadPng(m_options.icon, width, height, rgba, error)) {
    Log::Warning("<DesktopApp>: no window icon: " + error);
    return;
  }
  // The surface borrows the pixels of rgba instead of copying them, so the vector must outlive it.
  // A row takes width * 4 bytes: 256 for an icon 64 pixels wide.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(m_window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

Uint64 DesktopApp::MinimumFrameTicks() const {
  // Runs without vsync or with fixed steps go as fast as they can, as does a negative limit.
  if (!m_options.vsync || m_options.fixedStep || m_options.maxFrameRate < 0) return 0;
  int rate = m_options.maxFrameRate;
  SDL_DisplayMode mode{};
  if (rate == 0)
    rate = SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0
               ? mode.refresh_rate
               : kFallbackFrameRate;
  // The rate is above zero here: negative limits have returned and 0 has been replaced. With a
  // counter of 1,000,000,000 ticks a second, 60 frames give 16,666,666 ticks each.
  return SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
}

void DesktopApp::SetPaused(bool paused) {
  // A second request for the same state changes nothing, so losing the focus again during a pause
  // does not move the pause screen's selection.
  if (paused == m_paused) return;
  m_paused = paused;
  m_mixer.SetPaused(paused);
  m_pauseFocus = 0;
  if (paused) {
    // No event reaches the game's input during a pause, so the release of a key or finger held now
    // would be missed and it would stay down after resuming.
    m_input->Release();
    m_view->ui().Release();
  } else {
    // The widgets saw no pointer moves over the pause screen: the one under the mouse before
    // the pause would still look hovered.
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    m_view->ui().PointerMove(m_input->FromWindow(static_cast<float>(x), static_cast<float>(y)));
  }
  Log::Info(paused ? "<DesktopApp>: paused" : "<DesktopApp>: resumed");
}

// F11 is the player's choice too: it is kept like the settings panel's switch.
void DesktopApp::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  Settings::SetInt(kFullscreenSetting, full ? 0 : 1);
  ApplyDisplaySettings();
}

// A change of the full-screen setting takes effect at once.
void DesktopApp::ApplyDisplaySettings() {
  const bool wanted = Settings::GetInt(kFullscreenSetting, 0) != 0;
  if (wanted == m_fullscreenSetting) return;
  m_fullscreenSetting = wanted;
  SDL_SetWindowFullscreen(m_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateScreenSize();
}

// Empties SDL's queue in one go, so the frame that follows sees the result of everything that
// arrived before it.
void DesktopApp::HandleEvents(bool& quit) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The view sees every event, even in a pause. When it answers true, keys are kept from
    // navigation and from the game.
    const bool typing = m_view->ProcessEvent(e);
    bool used = typing;
    switch (e.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        // Fixed-step runs go on without the focus, so that measurements and screenshots do not
        // stall.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !m_options.fixedStep &&
            Settings::GetInt(PlayerOptions::kPauseOnFocusLoss,
                             PlayerOptions::kPauseOnFocusLossDefault) != 0)
          SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        break;
      case SDL_KEYDOWN:
        // Works while text is typed as well. Repeats are left out, or holding the key would flip
        // the mode again and again.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) ToggleFullscreen();
        if (!typing) used = HandleKey(e.key.keysym.sym, e.key.repeat != 0);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        used = HandlePadButton(e.cbutton.button);
        break;
      default:
        // Key releases come through here too. HandlePointer answers false for them, so the game
        // hears that a key went up even while text is being typed.
        if (!m_paused) used = HandlePointer(e);
        break;
    }
    if (!used && !m_paused) m_input->HandleEvent(e);
  }
}

// Presses that land on a widget or a panel belong to the interface and make no touch; moves
// and releases also reach the game, which ends its own touches with them.
bool DesktopApp::HandlePointer(const SDL_Event& e) {
  UiInput& ui = m_view->ui();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL also sends mouse events for touches, marked with SDL_TOUCH_MOUSEID. The finger events
      // already cover those, and taking both would press twice. Other buttons are left to the
      // game's input.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      return ui.PointerDown(
          m_input->FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        ui.PointerUp(
            m_input->FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return false;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        ui.PointerMove(
            m_input->FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return false;
    case SDL_FINGERDOWN:
      // Finger positions come as fractions of the window, unlike the mouse's window units, hence
      // the other conversion.
      return ui.PointerDown(m_input->FromNormalised(e.tfinger.x, e.tfinger.y));
    case SDL_FINGERMOTION:
      ui.PointerMove(m_input->FromNormalised(e.tfinger.x, e.tfinger.y));
      return false;
    case SDL_FINGERUP:
      ui.PointerUp(m_input->FromNormalised(e.tfinger.x, e.tfinger.y));
      return false;
    default:
      return false;
  }
}

// The order of the checks matters: a key being bound must not act, and the pause binding wins over
// navigation, so pausing bound to an arrow key pauses instead of moving the focus.
bool DesktopApp::HandleKey(SDL_Keycode key, bool repeat) {
  // The controls panel waits for a key to bind: this one (Escape gives up).
  if (const auto& capture = InputBindings::capture();
      capture && capture->device == InputBindings::Device::Keyboard) {
    // A key still held from an earlier press is swallowed but not bound; only a fresh press
    // counts.
    if (repeat) return true;
    if (key == SDLK_ESCAPE)
      InputBindings::CancelCapture();
    else
      InputBindings::OfferKey(SDL_GetKeyName(key));
    return true;
  }
  if (!repeat && InputBindings::ActionOfKey(SDL_GetKeyName(key)) == InputAction::Pause) {
    TogglePause();
    return true;
  }
  switch (key) {
    case SDLK_UP:
      return Navigate(Nav::Up);
    case SDLK_DOWN:
      return Navigate(Nav::Down);
    case SDLK_LEFT:
      return Navigate(Nav::Left);
    case SDLK_RIGHT:
      return Navigate(Nav::Right);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // Held arrows keep moving the focus, but pressing and going back answer once per keystroke.
      return !repeat && Navigate(Nav::Press);
    case SDLK_ESCAPE:
      return !repeat && Navigate(Nav::Back);
    default:
      // During a pause the remaining keys count as used, so that none of them plays the game.
      return m_paused;
  }
}

bool DesktopApp::HandlePadButton(Uint8 button) {
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  // SDL has no name for some buttons. Such a button cannot be bound, and a null name must not
  // reach the lookup below.
  if (InputBindings::capture() && InputBindings::capture()->device == InputBindings::Device::Pad)
    return name && InputBindings::OfferPadButton(name);
  if (name && InputBindings::ActionOfPadButton(name) == InputAction::Pause) {
    TogglePause();
    return true;
  }
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Navigate(Nav::Up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Navigate(Nav::Down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Navigate(Nav::Left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Navigate(Nav::Right);
    case SDL_CONTROLLER_BUTTON_A:
      return Navigate(Nav::Press);
    case SDL_CONTROLLER_BUTTON_B:
      return Navigate(Nav::Back);
    default:
      return m_paused;
  }
}

// Pausing is immediate, whereas resuming waits for Run, which restarts its clock at the same
// moment.
void DesktopApp::TogglePause() {
  if (m_paused)
    m_resumeAsked = true;
  else
    SetPaused(true);
}

// The pause screen's two controls, else the widgets' focus.
bool DesktopApp::Navigate(Nav nav) {
  if (m_paused) {
    if (nav == Nav::Up || nav == Nav::Left || nav == Nav::Down || nav == Nav::Right) {
      // Going back adds the count less one, which keeps the remainder from turning negative. With
      // two controls, Up from 0 gives (0 + 1) % 2 = 1, the last one.
      const int step = nav == Nav::Down || nav == Nav::Right ? 1 : UiView::kPauseChoices - 1;
      m_pauseFocus = (m_pauseFocus + step) % UiView::kPauseChoices;
    }
    if (nav == Nav::Press)
      ChoosePause(m_pauseFocus == 1 ? UiView::PauseChoice::Menu : UiView::PauseChoice::Resume);
    if (nav == Nav::Back) m_resumeAsked = true;
    // The pause screen uses up every move, whether or not it changed anything.
    return true;
  }
  // The widgets' answer is passed back: an arrow they have no use for goes on to the game, where
  // it may steer.
  UiInput& ui = m_view->ui();
  switch (nav) {
    case Nav::Up:
      return ui.Navigate(UiInput::Move::Up);
    case Nav::Down:
      return ui.Navigate(UiInput::Move::Down);
    case Nav::Left:
      return ui.Navigate(UiInput::Move::Left);
    case Nav::Right:
      return ui.Navigate(UiInput::Move::Right);
    case Nav::Press:
      return ui.Press();
    case Nav::Back:
      return ui.Back();
  }
  return false;
}

// The menu is asked for once the game runs again, so that the round is left by a frame like
// any other press; leaving the game itself is the menu's QUIT.
void DesktopApp::ChoosePause(UiView::PauseChoice choice) {
  // The pause screen reports None for a frame without a choice, and that must not resume the game.
  if (choice == UiView::PauseChoice::None) return;
  m_resumeAsked = true;
  m_menuAsked = choice == UiView::PauseChoice::Menu;
}

// The engine's way in, through the backend that Run sets. A paused loop calls DrawEverything
// itself, as no engine frame runs then.
void DesktopApp::Draw() { DrawEverything(); }

// The driver draws a frame while the game works out the next one: a frame is handed to the
// driver (flushed) at once but only shown at the next frame's draw, after the game logic, the
// interface's layout and the next shadow map, so that the two do not wait for each other.
void DesktopApp::DrawEverything() {
  const double ticksPerMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
  Uint64 mark = SDL_GetPerformanceCounter();
  // Returns the milliseconds since the last call and restarts the count, so each stretch of work
  // is counted once. Moving a call shifts time from one section to another.
  auto lap = [&] {
    const Uint64 now = SDL_GetPerformanceCounter();
    const auto ms = static_cast<float>(static_cast<double>(now - mark) / ticksPerMs);
    mark = now;
    return ms;
  };
  m_view->BeginFrame();
  m_view->DrawVideo(*m_engine);
  m_view->DrawCanvases(*m_engine);
  // A choice made here only sets flags; the next pass of the loop carries it out.
  if (m_paused) ChoosePause(m_view->DrawPauseScreen(m_pauseFocus));
  m_lastDraw.layoutMs = lap();
  m_renderer->DrawShadowMap(*m_engine);
  const float shadowMs = lap();
  // The previous frame still waits in the back buffer, so it has to be swapped out before Render
  // draws over it.
  ShowLastFrame();
  m_lastDraw.showMs = lap();
  m_renderer->Render(*m_engine, m_pixelWidth, m_pixelHeight);
  // The shadow map's time was set aside because showing the last frame falls between it and the
  // scene.
  m_lastDraw.sceneMs = shadowMs + lap();
  // The interface was laid out before the scene but is drawn after it, so that it lies on top.
  m_view->Render();
  glFlush();
  m_lastDraw.interfaceMs = lap();
  m_frameWaiting = true;
}

void DesktopApp::ShowLastFrame() {
  // The first draw has no earlier frame to show.
  if (!m_frameWaiting) return;
  SDL_GL_SwapWindow(m_window);
  m_frameWaiting = false;
}

bool DesktopApp::TakeScreenshot(const std::string& path) {
  std::string error;
  // Run calls this before the next draw swaps the buffers, while the frame drawn last is still
  // waiting.
  const auto pixels = m_renderer->ReadScreen(m_pixelWidth, m_pixelHeight);
  if (!WritePng(path, m_pixelWidth, m_pixelHeight, pixels, error)) {
    Log::Error("<DesktopApp>: screenshot failed: " + error);
    return false;
  }
  std::printf("screenshot=%s game_time=%.3f size=%dx%d\n", path.c_str(), Time::time, m_pixelWidth,
              m_pixelHeight);
  return true;
}

int DesktopApp::Run(Engine& engine, InputSource* input) {
  m_engine = &engine;
  engine.SetBackend(this);
  if (input) {
    // The wrapper gives the replacement source this window's size, now and whenever
    // UpdateScreenSize runs.
    m_sizedInput = std::make_unique<SizedInput>(*input);
    m_sizedInput->SetScreen(m_pixelWidth, m_pixelHeight);
  }
  engine.SetInputSource(input ? static_cast<InputSource*>(m_sizedInput.get()) : m_input.get());
  Uint64 last = SDL_GetPerformanceCounter();
  double lastCpuMs = ProcessCpuMs();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  int frames = 0, exitCode = 0;
  size_t nextShot = 0;
  // Worked out once, so the cap follows the display the window is on at the start.
  const Uint64 minimumFrameTicks = MinimumFrameTicks();
  for (bool quit = false; !quit;) {
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    HandleEvents(quit);
    if (Application::TakeQuitRequest()) quit = true;
    if (Application::TakePauseRequest()) SetPaused(true);
    ApplyDisplaySettings();
    // Done before the clock is read, so that the game runs again in this same pass. A menu request
    // is made just ahead of the engine's frame.
    if (m_resumeAsked) {
      m_resumeAsked = false;
      SetPaused(false);
      // Paused passes also move this mark on, so what is dropped here is the time since the last
      // of them.
      last = SDL_GetPerformanceCounter();  // the pause is no time for the game
      if (std::exchange(m_menuAsked, false)) Application::RequestMenu();
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const auto realDt = static_cast<float>(static_cast<double>(now - last) / ticks);
    last = now;
    // A paused pass draws but does not step the game or add to frames, so the frame limit counts
    // game frames only.
    if (m_paused) {
      DrawEverything();
    } else {
      engine.Frame(m_options.fixedStep ? kFixedFrame : realDt);
      // Follows the engine's frame so that the voices match the sources as that frame left them.
      m_mixer.Sync(engine);
      if (afterFrame) afterFrame(engine);
      ++frames;
    }
    // The small margin allows for game time summed from 1/60 s steps, which may end just short of
    // a round number. Shots are taken in list order, several in one pass if due; a failed one sets
    // the exit code but does not stop the rest.
    while (nextShot < m_options.screenshots.size() &&
           Time::time + 1e-6 >= m_options.screenshots[nextShot].at) {
      if (!TakeScreenshot(m_options.screenshots[nextShot++].path)) exitCode = 1;
      if (nextShot == m_options.screenshots.size()) quit = true;
    }
    const double cpuMs = ProcessCpuMs();
    if (frames > 1) {  // the first frame includes start-up work
      // The real time between passes, even with fixed steps. It spans the previous pass, with any
      // wait at its end, while the CPU time below runs up to this point.
      m_frameMs.push_back(realDt * 1000.0f);
      m_frameCpuMs.push_back(static_cast<float>(cpuMs - lastCpuMs));
      m_drawCalls.push_back(m_renderer->stats().drawCalls);
      m_uiCommands.push_back(m_view->drawCommands());
      m_uiDraws.push_back(m_view->draws());
      m_drawSections.push_back(m_lastDraw);
      m_maxInstances = std::max(m_maxInstances, m_renderer->stats().instances);
    }
    lastCpuMs = cpuMs;
    if (m_options.maxFrames > 0 && frames >= m_options.maxFrames) quit = true;
    // Where vsync holds the loop, what is left is under a millisecond and nothing waits.
    const Uint64 spent = SDL_GetPerformanceCounter() - frameStart;
    if (spent < minimumFrameTicks) {
      // Whole milliseconds, rounded down: with 16.67 ms a frame and 10 ms spent, it sleeps 6 ms
      // and not 7.
      const Uint64 leftMs = (minimumFrameTicks - spent) * 1000 / SDL_GetPerformanceFrequency();
      if (leftMs >= 1) SDL_Delay(static_cast<Uint32>(leftMs));
    }
  }
  if (m_options.printStats) PrintStats();
  // The engine may outlive this object, so it must let go of both pointers, and of the wrapped
  // input before that is destroyed.
  engine.SetBackend(nullptr);
  engine.SetInputSource(nullptr);
  m_sizedInput.reset();
  return exitCode;
}

void DesktopApp::PrintStats() const {
  // The lists are filled together, so this one test also covers the maxima below, which must not
  // be read from an empty list.
  if (m_frameMs.empty()) return;
  const int maxCalls = *std::max_element(m_drawCalls.begin(), m_drawCalls.end());
  const int maxUi = *std::max_element(m_uiCommands.begin(), m_uiCommands.end());
  const int maxUiDraws = *std::max_element(m_uiDraws.begin(), m_uiDraws.end());
  std::printf(
      "frames=%zu frame_ms_p50=%.2f frame_ms_p95=%.2f frame_cpu_ms_p50=%.2f "
      "scene_draw_calls_max=%d "
      "ui_draw_commands_max=%d ui_draws_max=%d instances_max=%d last_frame_triangles=%d "
      "last_frame_sprites=%d\n",
      m_frameMs.size(), Percentile(m_frameMs, 0.5f), Percentile(m_frameMs, 0.95f),
      Percentile(m_frameCpuMs, 0.5f), maxCalls, maxUi, maxUiDraws, m_maxInstances,
      m_renderer->stats().triangles, m_renderer->stats().sprites);
  // The pointer to member picks the section to collect. Each median is taken on its own, so the
  // four need not add up to the time of any one frame.
  auto median = [this](float DrawSections::*section) {
    std::vector<float> values;
    for (const DrawSections& d : m_drawSections) values.push_back(d.*section);
    return Percentile(values, 0.5f);
  };
  std::printf("draw_ms_p50 layout=%.2f show=%.2f scene=%.2f interface=%.2f\n",
              median(&DrawSections::layoutMs), median(&DrawSections::showMs),
              median(&DrawSections::sceneMs), median(&DrawSections::interfaceMs));
}

}  // namespace engine::desktop
