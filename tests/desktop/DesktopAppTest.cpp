// The windowed game's pause, in a real SDL window under Xvfb (see tests/CMakeLists.txt).
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/input/Input.h"

namespace {

using engine::desktop::DesktopApp;
using engine::desktop::DesktopOptions;

struct Counter : engine::ComponentOf<Counter> {
  int updates = 0;
  void Update() override { ++updates; }
};

void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

void PushFocusLost() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

// Resumes the way a player does, from the timer's thread while the pause screen shows.
Uint32 PressReturn(Uint32, void*) {
  PushKey(SDLK_RETURN);
  return 0;
}

class DesktopAppTest : public EngineTest {};

// Frames run on real time, so a pause that leaked into the game would show in its clock.
TEST_F(DesktopAppTest, PauseHoldsTheWholeSimulationUntilThePlayerResumes) {
  constexpr Uint32 kPauseMs = 600;
  struct Case {
    const char* name;
    void (*pause)();
  };
  for (const Case& c :
       {Case{"P key", [] { PushKey(SDLK_p); }}, Case{"focus lost", PushFocusLost}}) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
    DesktopOptions options;
    options.width = 320;
    options.height = 180;
    options.vsync = false;
    options.maxFrames = 30;
    DesktopApp app(options);
    std::string error;
    ASSERT_TRUE(app.Open(error)) << error;
    int frames = 0;
    app.afterFrame = [&](engine::Engine&) {
      if (++frames != 10) return;
      c.pause();
      SDL_AddTimer(kPauseMs, PressReturn, nullptr);
    };
    engine::LogCapture log;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app.Run(engine()), 0);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    EXPECT_TRUE(log.Contains("<DesktopApp>: paused"));
    EXPECT_TRUE(log.Contains("<DesktopApp>: resumed"));
    EXPECT_FALSE(app.paused());
    EXPECT_EQ(counter->updates, 30);
    EXPECT_GE(wall, kPauseMs / 1000.0);
    EXPECT_LT(engine::Time::unscaledTime, wall - kPauseMs / 1000.0 + 0.05)
        << "the paused time reached the game's clock";
  }
}

// A bot replaces the window's input: the game must still be told the window's screen, or the
// interface is laid out for another one.
TEST_F(DesktopAppTest, AReplacementInputSourceReportsTheWindowsScreen) {
  for (const auto& [width, height] : {std::pair{320, 180}, std::pair{180, 320}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    DesktopOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.maxFrames = 3;
    DesktopApp app(options);
    std::string error;
    ASSERT_TRUE(app.Open(error)) << error;
    RestartEngine();  // the game's engine starts after the window, with a default screen
    engine::ScriptedInput bot;
    bot.Hold({{width * 0.75f, height * 0.5f}});
    std::vector<std::pair<int, int>> seen;
    app.afterFrame = [&](engine::Engine&) {
      seen.emplace_back(engine::Input::screenWidth(), engine::Input::screenHeight());
    };
    EXPECT_EQ(app.Run(engine(), &bot), 0);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>(3, {width, height})));
    EXPECT_EQ(engine::Input::touchCount(), 1) << "the bot's own input still arrives";
  }
}

}  // namespace

namespace {

SDL_Event KeyEvent(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  return e;
}

// Where this frame's touches are: -1 left half, +1 right half, 0 none; and their count.
struct Touches {
  int side = 0;
  int count = 0;
};
Touches Read(engine::desktop::DesktopInput& input) {
  engine::InputState state;
  input.Fill(state, 1.0f / 60.0f);
  Touches t;
  t.count = state.touchCount();
  if (t.count > 0) t.side = state.GetTouch(0).position.x < 640 ? -1 : 1;
  return t;
}

}  // namespace

// The player's own keys steer and fire; the keys they replaced no longer do.
TEST_F(DesktopAppTest, RemappedKeysSteerAndFire) {
  engine::InputBindings::BindKey(engine::InputAction::SteerLeft, "J");
  engine::InputBindings::BindKey(engine::InputAction::SteerLeft, "K");  // J, K: "Left" is gone
  engine::InputBindings::BindKey(engine::InputAction::Fire, "G");
  engine::InputBindings::BindKey(engine::InputAction::Fire, "F");  // F, G: "Space" is gone
  engine::desktop::DesktopInput input;
  input.SetScreen(1280, 720, 1280, 720);
  const struct {
    SDL_Keycode key;
    int side;
    int touches;
  } cases[] = {{SDLK_j, -1, 1}, {SDLK_k, -1, 1}, {SDLK_LEFT, 0, 0},
               {SDLK_d, 1, 1},  {SDLK_f, 0, 2},  {SDLK_SPACE, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    input.HandleEvent(KeyEvent(c.key, true));
    const Touches held = Read(input);
    EXPECT_EQ(held.count, c.touches);
    if (c.side != 0) {
      EXPECT_EQ(held.side, c.side);
    }
    input.HandleEvent(KeyEvent(c.key, false));
    input.Release();
  }
  engine::InputBindings::ResetToDefaults();
}

// The ability keys and the pad's shoulder buttons reach the game once, in the next frame, as
// presses of their actions; a key the player chose works as well.
TEST_F(DesktopAppTest, AbilityKeysAndShoulderButtonsBecomeActionPressesForOneFrame) {
  using engine::InputAction;
  engine::InputBindings::BindKey(InputAction::Ability2, "X");
  engine::desktop::DesktopInput input;
  input.SetScreen(1280, 720, 1280, 720);
  auto pressed = [&](InputAction action) {
    engine::InputState state;
    input.Fill(state, 1.0f / 60.0f);
    return state.ActionPressed(static_cast<int>(action));
  };
  const struct {
    SDL_Keycode key;
    InputAction action;
  } cases[] = {{SDLK_1, InputAction::Ability1},
               {SDLK_8, InputAction::Ability8},
               {SDLK_x, InputAction::Ability2},
               {SDLK_q, InputAction::AbilityPrevious},
               {SDLK_e, InputAction::AbilityNext}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    input.HandleEvent(KeyEvent(c.key, true));
    EXPECT_TRUE(pressed(c.action));
    EXPECT_FALSE(pressed(c.action)) << "one press, however long the key is held";
    input.HandleEvent(KeyEvent(c.key, false));
  }

  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
  input.HandleEvent(pad);
  EXPECT_TRUE(pressed(InputAction::AbilityNext));
  engine::InputBindings::ResetToDefaults();
}

// The controls panel's wait for a key, answered through the window's own key events.
TEST_F(DesktopAppTest, TheNextKeyPressedIsBoundWhileTheControlsPanelWaits) {
  DesktopOptions options;
  options.width = 320;
  options.height = 180;
  options.vsync = false;
  options.maxFrames = 6;
  DesktopApp app(options);
  std::string error;
  ASSERT_TRUE(app.Open(error)) << error;
  engine::InputBindings::BeginCapture(engine::InputAction::Pause,
                                      engine::InputBindings::Device::Keyboard);
  app.afterFrame = [&](engine::Engine&) {
    if (engine::Time::frameCount == 2) PushKey(SDLK_o);
  };
  EXPECT_EQ(app.Run(engine()), 0);
  EXPECT_FALSE(engine::InputBindings::capture());
  EXPECT_EQ(engine::InputBindings::ActionOfKey("O"), engine::InputAction::Pause);
  EXPECT_FALSE(app.paused()) << "the key was bound, not used";
  engine::InputBindings::ResetToDefaults();
}

// The round's pause button asks for the pause; the pause screen's MENU, reached by the keys,
// resumes and then asks the game for its menu, between frames; the program goes on.
TEST_F(DesktopAppTest, ThePauseScreenLeavesForTheMenuByKeyboard) {
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
  struct MenuProbe {
    const Counter* counter = nullptr;
    std::vector<int> askedAfterUpdates;
    void Asked() { askedAfterUpdates.push_back(counter->updates); }
  } probe{counter, {}};
  engine::ScopedBindings bindings;
  bindings.Add(engine::Application::menuRequested, &probe, &MenuProbe::Asked);
  DesktopOptions options;
  options.width = 320;
  options.height = 180;
  options.vsync = false;
  options.maxFrames = 30;
  DesktopApp app(options);
  std::string error;
  ASSERT_TRUE(app.Open(error)) << error;
  app.afterFrame = [&](engine::Engine&) {
    if (counter->updates != 5) return;
    engine::Application::Pause();
    // Read while the pause screen shows (no frames run then).
    SDL_AddTimer(
        200,
        [](Uint32, void*) -> Uint32 {
          PushKey(SDLK_DOWN);
          PushKey(SDLK_RETURN);
          return 0;
        },
        nullptr);
  };
  EXPECT_EQ(app.Run(engine()), 0);
  EXPECT_FALSE(app.paused());
  EXPECT_EQ(probe.askedAfterUpdates, std::vector<int>{5})
      << "asked once, when the pause ended, before the next frame";
  EXPECT_EQ(counter->updates, 30) << "the program goes on to its frame limit";
  EXPECT_FALSE(engine::Application::TakeQuitRequest());
}
