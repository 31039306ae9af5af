#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A definition file that is missing or cannot be decoded. The message names the file and, for
// malformed JSON, the line and column.
class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// JSON definitions under the assets folder, loaded once per path and shared: every holder of
// "CarProperties/Cars/X" sees the same instance and its run-time fields. A type T is read with
// `void from_json(const nlohmann::json&, T&)`.
class Assets {
 public:
  // The folder that holds the definitions. By default it is found at start: $SIRENS_ASSETS
  // when set, else the first of <program's folder>/assets, <program's folder>/../assets (the
  // build tree's programs in subfolders) and <program's folder>/../share/sirens/assets (an
  // installed game) that holds "BuildSettings.json". Empty when none does.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();
  // Why the root is empty: where the assets were looked for. Empty when they were found.
  static const std::string& NotFoundReason();

  // The file of a path: "AbilityItems/ShieldAbilityItem" ->
  // <root>/AbilityItems/ShieldAbilityItem.json
  static std::filesystem::path FileOf(const std::string& path);
  static bool Exists(const std::string& path);
  // Parses one file; throws AssetError (also when no assets folder was found).
  static nlohmann::json ReadJson(const std::string& path);
  // The asset paths of a folder's files, in file-name order.
  static std::vector<std::string> List(const std::string& folder);

  template <typename T>
  static T* Load(const std::string& path) {
    return static_cast<T*>(Load(typeid(T), path, [](const nlohmann::json& json) {
      auto asset = std::make_shared<T>();
      from_json(json, *asset);
      return std::shared_ptr<void>(std::move(asset));
    }));
  }

  template <typename T>
  static std::vector<T*> LoadAll(const std::string& folder) {
    std::vector<T*> out;
    for (const std::string& path : List(folder)) out.push_back(Load<T>(path));
    return out;
  }

  // The path a loaded definition came from ("" for anything else).
  static std::string PathOf(const void* asset);

  // Forgets every loaded instance (tests; the next Load reads the file again).
  static void Clear() { Cache().clear(); }

 private:
  // Makes a new instance from a file's JSON; throws the JSON library's errors.
  using Decoder = std::shared_ptr<void> (*)(const nlohmann::json& json);
  // The cached instance of a type and path, decoded on first use; throws AssetError.
  static void* Load(std::type_index type, const std::string& path, Decoder decode);
  static std::string Normalise(const std::string& path);
  using Key = std::pair<std::type_index, std::string>;
  static std::map<Key, std::shared_ptr<void>>& Cache();
};

}  // namespace engine
