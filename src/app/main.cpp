#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRunner.h"
#include "app/Installation.h"
#include "app/Interrupt.h"
#include "app/SaveTools.h"
#include "app/TemporaryProfile.h"
#include "bots/Bots.h"
#include "bots/CourseBot.h"
#include "content/BootScene.h"
#include "content/Scenes.h"
#include "content/TestMainScene.h"
#include "debug/DemoScene.h"
#include "flow/GameModeChoice.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/ui/Button.h"
#include "round/PoliceHold.h"
#include "round/RoundManager.h"

#ifdef SIRENS_HAS_DESKTOP
#include "platform/desktop/DesktopApp.h"
#endif
#include "platform/online/Online.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

// The folders were chosen by main (a temporary profile unless the flags name them).
int RunHeadless(const app::CommandLine& cl) {
  app::Interrupt::Install();
  if (cl.rounds > 0)
    return app::RunHeadlessRounds(cl.rounds, cl.seed, cl.bot, cl.cops, /*ownFolders=*/false,
                                  cl.course ? app::Mode::Course : app::Mode::Chase);
  engine::Engine engine;
  content::RegisterScenes();
  engine.LoadSceneImmediately("Scenes/Empty");
  std::printf("%s\n", app::LoadProfileLine(engine).c_str());
  int frames = 0;
  for (; frames < cl.frames && !app::Interrupt::Requested(); ++frames)
    engine.Frame(kHeadlessFrameTime);
  std::printf("frames=%d game_time=%.3f\n", frames, engine::Time::time);
  engine::Application::AnnounceQuit();
  return app::Interrupt::Requested() ? app::kInterruptedExitCode : 0;
}

#ifdef SIRENS_HAS_DESKTOP

// The first pressable button of that name (the menu's "PlayButton" once the menu is up).
engine::Button* FindButton(const engine::Engine& engine, const std::string& name) {
  for (engine::Button* b : engine.FindObjectsOfType<engine::Button>())
    if (b->gameObject().name() == name && b->IsPressable()) return b;
  return nullptr;
}

int RunWindowed(const app::CommandLine& cl) {
  const auto started = std::chrono::steady_clock::now();
  engine::desktop::DesktopOptions options;
  options.fullscreen = cl.fullscreen;
  options.width = cl.width;
  options.height = cl.height;
  options.vsync = cl.vsync;
  options.maxFrames = cl.frames;
  options.printStats = cl.printStats;
  options.renderScale = cl.renderScale;
  for (const auto& shot : cl.screenshots) options.screenshots.push_back({shot.path, shot.at});
  std::stable_sort(options.screenshots.begin(), options.screenshots.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });
  options.fixedStep = !options.screenshots.empty();
  // Pictures need no screen: they may be drawn offscreen where there is none.
  options.allowOffscreen = !options.screenshots.empty();
  options.maxFrameRate = engine::Settings::GetInt("MaxFrameRate", 0);
  options.icon = engine::Assets::Root() / "Icons/sirens.png";
  // SDL turns Ctrl-C and SIGTERM into a quit, which closes the game as the window's close button
  // does; it takes only signals left at their default, which a shell's background job is not.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  engine::desktop::DesktopApp app(options);
  std::string error;
  if (!app.Open(error)) {
    std::fprintf(stderr, "sirens: %s\n", error.c_str());
    return 1;
  }
  engine::Random::InitState(cl.seed);
  engine::Engine engine;
  content::RegisterScenes();
  debug::RegisterDemoScene(cl.demoCops.value_or(8));
  // Screenshots skip the intro: their game times count from a quick boot.
  const bool intro = cl.intro && cl.screenshots.empty();
  content::RegisterBootScene(intro);
  engine.LoadSceneImmediately(cl.demoCops ? "Scenes/Demo" : content::kBootScene);

  // Screenshots and measurements press play as soon as the menu offers it.
  const bool pressPlay = !cl.screenshots.empty() || cl.botGiven;
  bool menuReported = false, playPressed = false;
  bool copsHeld = false;
  app.afterFrame = [&](engine::Engine& e) {
    if (cl.cops >= 0 && !copsHeld)
      if (auto* round = e.FindObjectOfType<RoundManager>()) {
        round->gameObject().AddComponent<PoliceHold>()->count = cl.cops;
        copsHeld = true;
      }
    // Unattended runs accept the terms as a player would, so that the popup leaves the picture.
    // Both searches look through every object: they stop once they have nothing left to do.
    if (playPressed || (menuReported && !pressPlay)) return;
    if (pressPlay)
      if (engine::Button* accept = FindButton(e, "AcceptButton")) accept->Click();
    engine::Button* play = FindButton(e, "PlayButton");
    if (play && !menuReported) {
      menuReported = true;
      const auto ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
      engine::Log::Info("<DesktopApp>: main menu interactive after " + std::to_string(ms) + " ms");
      if (cl.printStats) std::printf("menu_interactive_ms=%.1f\n", ms);
    }
    if (play && pressPlay) {
      playPressed = true;
      play->Click();
    }
  };
  if (cl.modeGiven)
    GameModeChoice::StoreMode(cl.course ? GameModeChoice::Mode::Course
                                        : GameModeChoice::Mode::Chase);
  std::unique_ptr<engine::InputSource> bot;
  if (cl.botGiven)
    bot = GameModeChoice::StoredMode() == GameModeChoice::Mode::Course
              ? bots::MakeCourseBot(cl.bot, cl.seed)
              : bots::MakeBot(cl.bot, cl.seed);
  const int status = app.Run(engine, bot.get());
  engine::Application::AnnounceQuit();  // the window closed, or Ctrl-C
  return status;
}
#endif

// Default: warnings and errors, each distinct line at most once a second; --verbose: all.
// The player's own runs also keep every line in $XDG_STATE_HOME/sirens/sirens.log.
void ConfigureLog(const app::CommandLine& cl, bool logToFile) {
  engine::Log::SetMinimumLevel(cl.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  engine::Log::SetRepeatInterval(cl.verbose ? 0.0 : 1.0);
  std::string error;
  if (logToFile && !engine::Log::OpenFile(engine::Device::StateFolder() / "sirens.log",
                                          engine::LogLevel::Info, error))
    engine::Log::Warning("No log file: " + error);
}

int Run(int argc, char** argv) {
  std::string error;
  const auto cl = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "sirens: %s; see sirens --help\n", error.c_str());
    return 2;
  }
  if (cl->help) {
    std::printf("Sirens %s, an arcade car chase.\n%s", engine::Device::ApplicationVersion().c_str(),
                app::UsageText().c_str());
    return 0;
  }
  if (cl->version) {
    std::printf("sirens %s\n", engine::Device::ApplicationVersion().c_str());
    return 0;
  }
  // Runs nobody plays keep their settings and saves apart from the player's.
  const bool unattended = cl->headless || cl->botGiven || !cl->screenshots.empty();
  const bool ownProfile = !unattended || cl->printSave;
  ConfigureLog(*cl, !unattended && !cl->printSave);
  if (!app::CheckInstallation(error)) {
    std::fprintf(stderr, "sirens: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<app::TemporaryProfile> profile;
  if (!ownProfile) profile = std::make_unique<app::TemporaryProfile>();
  if (cl->configDir) engine::Device::SetConfigFolder(*cl->configDir);
  if (cl->dataDir) engine::Device::SetPersistentDataPath(*cl->dataDir);
  engine::Settings::Reload();
  if (cl->server) engine::Online::SetServerAddress(*cl->server);
  if (cl->printSave) return app::PrintSave();
  if (cl->headless) return RunHeadless(*cl);
#ifdef SIRENS_HAS_DESKTOP
  return RunWindowed(*cl);
#else
  std::fprintf(stderr, "sirens: built without the window; use --headless\n");
  return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {  // a missing or broken asset, a folder that cannot be made
    std::fprintf(stderr, "sirens: %s\n", e.what());
    return 1;
  }
}
