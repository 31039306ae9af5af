#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SaveTools.h"
#include "content/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/online/Online.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

int RunHeadless(const app::CommandLine& cl) {
  engine::Engine engine;
  content::RegisterScenes();
  engine.LoadSceneImmediately("Scenes/Empty");
  std::printf("%s\n", app::LoadProfileLine(engine).c_str());
  for (int i = 0; i < cl.frames; ++i) engine.Frame(kHeadlessFrameTime);
  std::printf("frames=%d game_time=%.3f\n", cl.frames, engine::Time::time);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto cl = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::fprintf(stderr, "sirens: %s\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  if (cl->help) {
    std::printf("Sirens %s, an arcade car chase.\n%s", engine::Device::ApplicationVersion().c_str(),
                app::UsageText());
    return 0;
  }
  if (cl->configDir) engine::Device::SetConfigFolder(*cl->configDir);
  if (cl->dataDir) engine::Device::SetPersistentDataPath(*cl->dataDir);
  if (cl->server) engine::Online::SetServerAddress(*cl->server);
  if (cl->printSave) return app::PrintSave();
  if (cl->headless) return RunHeadless(*cl);
  std::fprintf(stderr, "sirens: the windowed game is not built yet; use --headless\n");
  return 1;
}
