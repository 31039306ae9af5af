/*
 * Keeps typed settings in one in-memory map backed by a JSON file. Every access goes through
 * Values, which reads the file on the first call and again on the first call after Reload. Setters
 * change the map and then rewrite the whole file through Save, so a failed write is logged while
 * the new value still holds in memory.
 */
#include "platform/device/Settings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/device/Device.h"
#include "platform/device/Files.h"

namespace engine {

namespace {
bool g_loaded = false;
// Registers Reload as a process-state reset, so that the cached values can be dropped along with
// other global state.
const ProcessState::Reset kResetCache([] { Settings::Reload(); });

// Each value is stored with its type so that an integer 1 and a float 1.0 stay apart.
nlohmann::json Encode(const std::map<std::string, std::variant<int, float, std::string>>& values) {
  // Setting "Fullscreen" to the integer 1 is stored as {"Fullscreen": {"int": 1}}; Values picks
  // the type back out by that inner name.
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) out[key] = {{"int", *i}};
    if (const float* f = std::get_if<float>(&value)) out[key] = {{"float", *f}};
    if (const std::string* s = std::get_if<std::string>(&value)) out[key] = {{"text", *s}};
  }
  return out;
}
}  // namespace

std::filesystem::path Settings::FilePath() { return Device::ConfigFolder() / "settings.json"; }

std::map<std::string, Settings::Value>& Settings::Values() {
  static std::map<std::string, Value> values;
  if (g_loaded) return values;
  // Set before reading, so a missing or unreadable file is tried once and not again on each
  // access.
  g_loaded = true;
  values.clear();
  const auto text = ReadWholeFile(FilePath());
  if (!text) return values;
  try {
    const nlohmann::json stored = nlohmann::json::parse(*text);
    for (const auto& [key, entry] : stored.items()) {
      // An entry with none of the three type names is skipped without failing the rest of the
      // load.
      if (entry.contains("int"))
        values[key] = entry["int"].get<int>();
      else if (entry.contains("float"))
        values[key] = entry["float"].get<float>();
      else if (entry.contains("text"))
        values[key] = entry["text"].get<std::string>();
    }
  } catch (const nlohmann::json::exception& e) {
    // Keep the unreadable file for inspection; start from defaults.
    std::error_code ec;
    // The error code keeps a failed rename from throwing out of a getter.
    std::filesystem::rename(FilePath(), FilePath().string() + ".unreadable", ec);
    Log::Error(std::string("Settings file could not be read, starting from defaults: ") + e.what());
    // Entries read before the exception are dropped too, so a half-loaded file is never used.
    values.clear();
  }
  return values;
}

void Settings::Save() {
  std::string error;
  if (!WriteFileAtomically(FilePath(), Encode(Values()).dump(2), &error))
    Log::Error("Settings could not be saved: " + error);
}

int Settings::GetInt(const std::string& key, int defaultValue) {
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  // Types are not converted: a key stored as a float gives the default here, as a missing key
  // does.
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float Settings::GetFloat(const std::string& key, float defaultValue) {
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  if (const float* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

void Settings::SetInt(const std::string& key, int value) {
  // Values loads the file first if needed, so the save that follows keeps the other keys. An
  // earlier value of another type is replaced.
  Values()[key] = value;
  Save();
}
void Settings::SetFloat(const std::string& key, float value) {
  Values()[key] = value;
  Save();
}
void Settings::SetString(const std::string& key, const std::string& value) {
  Values()[key] = value;
  Save();
}
bool Settings::HasKey(const std::string& key) { return Values().count(key) > 0; }
void Settings::DeleteKey(const std::string& key) {
  // Deleting an absent key leaves the file untouched.
  if (Values().erase(key) > 0) Save();
}
void Settings::DeleteAll() {
  Values().clear();
  Save();
}
// Only clears the flag; the old map stays until the next access to Values empties and refills it.
void Settings::Reload() { g_loaded = false; }

}  // namespace engine
