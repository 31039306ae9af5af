// The game's screens in a real window under Xvfb, driven by key presses through SDL's event
// queue as a player's keyboard drives them. Each screen is kept as a picture in the folder
// given by SIRENS_SCREENSHOTS (build/screenshots from CTest) for a person to look at.
#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "base/Tags.h"
#include "car/Health.h"
#include "content/BootScene.h"
#include "content/Scenes.h"
#include "data/PlayerDataManager.h"
#include "flow/GameController.h"
#include "platform/core/Time.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/device/Application.h"
#include "platform/device/InputBindings.h"
#include "platform/device/Settings.h"
#include "platform/online/Online.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

void PushKey(SDL_Keycode key, bool down = true, bool up = true) {
  SDL_Event e{};
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);  // what the text fields read
  e.type = SDL_KEYDOWN;
  if (down) SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  if (up) SDL_PushEvent(&e);
}

void PushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  SDL_PushEvent(&e);
}

bool Shown(const char* name) {
  const GameObject* o = Engine::Current().Find(name);
  return o && o->activeInHierarchy();
}

// A step waits for its condition, then presses its key or takes its picture; the next step
// starts a few frames later, once the press has been handled and drawn (each key lands on the
// screen as it was drawn last, as a player's would).
struct Step {
  const char* what;
  std::function<bool()> ready;
  std::function<void()> act;
};

class ScreensTest : public EngineTest {
 protected:
  std::filesystem::path Folder() const {
    const char* folder = std::getenv("SIRENS_SCREENSHOTS");
    std::filesystem::path out = folder ? folder : "screenshots";
    std::filesystem::create_directories(out);
    return out;
  }
  // A window stepping fixed frames as fast as it can, for at most 3000 frames.
  static desktop::DesktopOptions WindowOptions() {
    desktop::DesktopOptions options;
    options.vsync = false;
    options.fixedStep = true;
    options.maxFrames = 3000;
    return options;
  }
  // The game from its boot scene, as a player starts it, in the opened window.
  void Boot() {
    content::RegisterScenes();
    content::RegisterBootScene(false);
    engine().LoadSceneImmediately(content::kBootScene);
  }
};

// A server that takes connections and never answers them.
class SilentServer {
 public:
  SilentServer() {
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(m_socket, 8) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    m_port = ntohs(address.sin_port);
  }
  ~SilentServer() { close(m_socket); }
  int port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

}  // namespace

TEST_F(ScreensTest, EveryScreenByKeyboardWithPictures) {
  const std::filesystem::path out = Folder();
  desktop::DesktopApp app(WindowOptions());
  std::string error;
  ASSERT_TRUE(app.Open(error)) << error;
  Boot();

  std::vector<std::string> pictures;
  auto picture = [&](const std::string& name) {
    return [&, name] {
      const std::string path = (out / name).string();
      if (app.TakeScreenshot(path)) pictures.push_back(path);
    };
  };
  auto key = [](SDL_Keycode k) { return [k] { PushKey(k); }; };
  auto always = [] { return true; };
  auto playing = [] { return GameController::instance && GameController::instance->IsPlaying(); };
  const std::vector<Step> steps = {
      {"the terms popup over the menu", [] { return Shown("AcceptButton") && Shown("PlayButton"); },
       key(SDLK_RETURN)},
      {"the menu, focus shown", [] { return !Shown("TermsOfServicePopup"); }, key(SDLK_DOWN)},
      {"menu picture", always, picture("menu-focus.png")},
      {"to the sound switch", always, key(SDLK_RIGHT)},
      {"to SETTINGS", always, key(SDLK_UP)},
      {"open the settings", always, key(SDLK_RETURN)},
      {"the settings, focus inside", [] { return Shown("SettingsPanel"); }, key(SDLK_DOWN)},
      {"settings picture", always, picture("settings.png")},
      {"to Effects", always, key(SDLK_DOWN)},
      {"to Vibration", always, key(SDLK_DOWN)},
      {"to Text size", always, key(SDLK_DOWN)},
      {"to Stick dead zone", always, key(SDLK_DOWN)},
      {"to CONTROLS", always, key(SDLK_DOWN)},
      {"open the controls", always, key(SDLK_RETURN)},
      {"the controls, focus inside", [] { return Shown("ControlsPanel"); }, key(SDLK_DOWN)},
      {"wait for a key to steer left", always, key(SDLK_RETURN)},
      {"J steers left", always, key(SDLK_j)},
      {"controls picture", always, picture("controls.png")},
      {"close the controls", always, key(SDLK_ESCAPE)},
      {"close the settings", [] { return !Shown("ControlsPanel"); }, key(SDLK_ESCAPE)},
      {"show the focus", [] { return !Shown("SettingsPanel"); }, key(SDLK_DOWN)},
      {"to SET NICKNAME", always, key(SDLK_LEFT)},
      {"open the nickname editor", always, key(SDLK_RETURN)},
      {"type a nickname", [] { return Shown("NicknamePanel"); }, [] { PushText("Ace"); }},
      {"nickname picture", always, picture("nickname.png")},
      // A text field sees a key only while it is held over a frame, as a player's is.
      {"Return confirms it", always, [] { PushKey(SDLK_RETURN, true, false); }},
      {"Return released", always, [] { PushKey(SDLK_RETURN, false, true); }},
      {"to PLAY", [] { return !Shown("NicknamePanel") && PlayerDataManager::IsNicknameSet(); },
       key(SDLK_DOWN)},
      {"play", always, key(SDLK_RETURN)},
      {"a round", playing,
       [] {
         GameObject* car = Engine::Current().FindWithTag(Tags::PLAYER_TAG);
         if (Health* health = car ? car->GetComponent<Health>() : nullptr)
           health->ApplyDamage(health->health);
       }},
      {"the game-over panel", [] { return Shown("ReplayButton"); }, key(SDLK_DOWN)},
      {"game-over picture", always, picture("game-over.png")},
      {"back to the menu", always, key(SDLK_ESCAPE)},
      {"show the focus", [] { return Shown("PlayButton"); }, key(SDLK_DOWN)},
      {"to QUIT", always, key(SDLK_DOWN)},
      {"quit", always, key(SDLK_RETURN)},
  };
  constexpr int kSettleFrames = 4;
  size_t next = 0;
  int wait = 0;
  app.afterFrame = [&](Engine&) {
    if (next == steps.size() || --wait > 0 || !steps[next].ready()) return;
    steps[next++].act();
    wait = kSettleFrames;
  };
  EXPECT_EQ(app.Run(engine()), 0);
  EXPECT_EQ(next, steps.size()) << "stuck at: " << (next < steps.size() ? steps[next].what : "");
  EXPECT_LT(engine::Time::frameCount, static_cast<uint64_t>(WindowOptions().maxFrames))
      << "QUIT did not end the program";
  EXPECT_TRUE(Settings::GetInt("TermsOfServiceAccepted", 0) == 1);
  EXPECT_EQ(InputBindings::Keys(InputAction::SteerLeft), (std::vector<std::string>{"J", "Left"}));
  EXPECT_EQ(pictures.size(), 5u);
  for (const std::string& p : pictures) std::printf("picture %s\n", p.c_str());
}

TEST_F(ScreensTest, AServerThatNeverAnswersShowsTheWaitThenPlaysOffline) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  Online::SetServerAddress("http://127.0.0.1:" + std::to_string(server.port()));
  desktop::DesktopApp app(WindowOptions());
  std::string error;
  ASSERT_TRUE(app.Open(error)) << error;
  Boot();

  bool connectingShown = false, offlineShown = false;
  std::string connecting;
  app.afterFrame = [&](Engine& e) {
    const GameObject* label = e.Find("ConnectingText");
    if (!connectingShown && label && label->activeInHierarchy() && Time::time > 2.0) {
      connectingShown = true;
      connecting = label->GetComponent<Text>()->text;
      app.TakeScreenshot((Folder() / "connecting.png").string());
    }
    if (!offlineShown && Shown("OfflineText") && Shown("PlayButton")) {
      offlineShown = true;
      app.TakeScreenshot((Folder() / "offline-menu.png").string());
      Application::Quit();
    }
  };
  EXPECT_EQ(app.Run(engine()), 0);
  Online::SetServerAddress("");
  EXPECT_TRUE(connectingShown);
  EXPECT_EQ(connecting, "Connecting\u2026 9 s");  // 8.1 s left, rounded up
  EXPECT_TRUE(offlineShown) << "the menu never said that the game plays offline";
}
