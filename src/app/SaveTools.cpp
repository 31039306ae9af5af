#include "app/SaveTools.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "data/DataManager.h"
#include "data/MyCrypto.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/Files.h"

namespace app {

namespace {
constexpr float kFrameTime = 1.0f / 60.0f;

// The nickname between quotes, with quotes, backslashes and control characters escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (u < 0x20 || u == 0x7f)
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  return out + "\"";
}
}  // namespace

std::string LoadProfileLine(engine::Engine& engine) {
  DataManager* data = DataManager::Instance();
  // Enough frames for the sign-in and every loader to reach their time-outs.
  const int limit = static_cast<int>((data->SignInTimeOut + data->TimeOut) / kFrameTime) + 10;
  for (int i = 0; i < limit && !(data->gameData && data->dailyChallengeData); ++i) {
    engine.Frame(kFrameTime);
    std::this_thread::sleep_for(std::chrono::duration<float>(kFrameTime));
  }
  if (!data->gameData) return "profile unavailable";
  const PlayerData& player = data->gameData->playerData;
  return fmt::format("profile coins={} gems={} highscore={} nickname={}", player.currency,
                     player.premiumCurrency, player.highscore, Quoted(player.nickname));
}

int PrintSave() {
  const std::string file =
      engine::Device::PersistentDataPath().string() + DataManager::kDefaultFileName;
  const auto text = engine::ReadWholeFile(file);
  if (!text) {
    std::fprintf(stderr, "sirens: no save file at %s\n", file.c_str());
    return 1;
  }
  try {
    const auto json = text->empty() ? std::nullopt : MyCrypto::Decrypt(*text);
    if (!json) {
      std::fprintf(stderr, "sirens: the save file %s is empty or truncated\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", json->c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sirens: the save file %s cannot be decoded: %s\n", file.c_str(),
                 e.what());
    return 1;
  }
}

}  // namespace app
