/*
 * Two ways to look at a save: one runs the engine until the game's own loading has filled in the
 * data, the other decrypts the local file directly, with no engine or sign-in.
 */
#include "app/SaveTools.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "data/DataManager.h"
#include "data/SaveViewer.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace app {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;
}  // namespace

std::string LoadProfileLine(engine::Engine& engine) {
  DataManager* data = DataManager::Instance();
  // Enough frames for the sign-in and every loader to reach their time-outs.
  const int limit = static_cast<int>((data->SignInTimeOut + data->TimeOut) / kFrameTime) + 10;
  // Ends early once both parts are there. Time-outs adding up to 10 s allow about 610 frames.
  for (int i = 0; i < limit && !(data->gameData && data->dailyChallengeData); ++i) {
    engine.Frame(kFrameTime);
    std::this_thread::sleep_for(std::chrono::duration<float>(kFrameTime));
  }
  // Missing daily challenge data only costs waiting time: the line needs just the game data.
  if (!data->gameData) return "profile unavailable";
  return SaveViewer::ProfileLine(data->gameData->playerData);
}

int PrintSave() {
  std::string json, error;
  if (!SaveViewer::DecryptedText(
          engine::Device::PersistentDataPath().string() + DataManager::kDefaultFileName, json,
          error)) {
    std::fprintf(stderr, "sirens: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", json.c_str());
  return 0;
}

}  // namespace app
