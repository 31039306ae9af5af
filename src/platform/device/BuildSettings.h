#pragma once

#include <string>

namespace engine {

// Values fixed for a build: read from "BuildSettings.json" in the assets folder, each one
// overridable by an environment variable (for operators and tests).
class BuildSettings {
 public:
  // The environment variable's value when it is set and not empty, else the file's value of
  // `key`, else "" (logged).
  static std::string Get(const std::string& key, const char* environmentVariable);
  // Forgets the loaded file (tests that change the assets root).
  static void Reload();
};

}  // namespace engine
