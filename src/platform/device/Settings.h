#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

// The persistent key-value settings store: integers, floats and texts by key, kept in
// "settings.json" in the config folder and rewritten atomically on every change.
class Settings {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Forgets the loaded values so that the next access reads the file again (tests, folder
  // changes).
  static void Reload();
  static std::filesystem::path FilePath();

 private:
  using Value = std::variant<int, float, std::string>;
  static std::map<std::string, Value>& Values();
  static void Save();
};

}  // namespace engine
