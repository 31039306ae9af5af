/*
 * Looks up build settings in the environment first, then in a JSON document that is read on first
 * need and kept. Get reaches the document through File, and Reload empties the shared optional so
 * that the next lookup reads it again.
 */
#include "platform/device/BuildSettings.h"

#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace engine {

namespace {
std::optional<nlohmann::json>& Loaded() {
  static std::optional<nlohmann::json> loaded;
  return loaded;
}

const nlohmann::json& File() {
  if (!Loaded()) {
    try {
      Loaded() = Assets::ReadJson("BuildSettings");
    } catch (const AssetError& e) {
      Log::Error(std::string("Build settings could not be read: ") + e.what());
      // An empty object counts as loaded, so the failed read is not repeated; each later lookup
      // then logs its own missing key.
      Loaded() = nlohmann::json::object();
    }
  }
  return *Loaded();
}

const ProcessState::Reset kResetFile([] { BuildSettings::Reload(); });
}  // namespace

std::string BuildSettings::Get(const std::string& key, const char* environmentVariable) {
  if (environmentVariable) {
    const char* value = std::getenv(environmentVariable);
    if (value && *value) return value;
  }
  const nlohmann::json& file = File();
  const auto it = file.find(key);
  // A value that is not a string, such as a number, counts as missing.
  if (it == file.end() || !it->is_string()) {
    Log::Error("Build setting '" + key + "' is missing");
    return "";
  }
  return it->get<std::string>();
}

void BuildSettings::Reload() { Loaded().reset(); }

}  // namespace engine
