/*
 * Maps asset paths to JSON files under one root folder and keeps what was decoded from them. The
 * root is searched for on first use and stored together with the reason if the search fails. Load
 * goes to the cache first, keyed by type and normalised path, and reads and decodes only on a
 * miss. The cache owns the instances, so pointers from Load must not be used after Clear or
 * SetRoot.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "platform/core/ProcessState.h"

namespace engine {

namespace {
constexpr const char* kMarkerFile = "BuildSettings.json";

struct Location {
  std::filesystem::path root;
  std::string notFound;  // where it was looked for, when not found
};

bool HoldsAssets(const std::filesystem::path& folder) {
  // With an error code, a missing or unreadable folder means "no" instead of an exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(folder / kMarkerFile, ec);
}

// The assets travel with the program, so a moved or installed game finds its own.
Location Locate() {
  // A non-empty variable decides alone: if its folder lacks the marker, the search ends with that
  // reason and does not fall back to the folders below.
  if (const char* variable = std::getenv("SIRENS_ASSETS"); variable && *variable) {
    if (HoldsAssets(variable)) return {variable, ""};
    return {"", std::string("SIRENS_ASSETS is ") + variable + ", which holds no " + kMarkerFile};
  }
  std::error_code ec;
  // On Linux this link names the running executable, so the result does not depend on the
  // directory the game was started from.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {"", "the program's own path is unknown; set SIRENS_ASSETS"};
  const std::filesystem::path folder = program.parent_path();
  // For /opt/game/bin/run these are /opt/game/bin/assets, /opt/game/assets and
  // /opt/game/share/sirens/assets; the first with the marker wins.
  const std::filesystem::path candidates[] = {folder / "assets", folder.parent_path() / "assets",
                                              folder.parent_path() / "share/sirens/assets"};
  std::string looked;
  for (const auto& candidate : candidates) {
    if (HoldsAssets(candidate)) return {candidate.lexically_normal(), ""};
    looked += (looked.empty() ? "" : ", ") + candidate.lexically_normal().string();
  }
  return {"", "looked in " + looked + "; set SIRENS_ASSETS to the assets folder"};
}

Location& Current() {
  static Location location = Locate();
  return location;
}

const std::filesystem::path& RootPath() { return Current().root; }

// Line and column (both from 1) of a byte offset.
std::string Position(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

const ProcessState::Reset kResetCache([] { Assets::Clear(); });
}  // namespace

void Assets::SetRoot(std::filesystem::path root) {
  Current() = {std::move(root), ""};
  // The same path may name a different file under the new root.
  Clear();
}

const std::filesystem::path& Assets::Root() { return RootPath(); }

const std::string& Assets::NotFoundReason() { return Current().notFound; }

std::string Assets::Normalise(const std::string& path) {
  // Leading slashes must go, because joining an absolute path to the root would discard the root.
  // "/Cars/X.json" and "Cars/X" both become "Cars/X" and so share one cache entry.
  std::string p = path;
  while (!p.empty() && p.front() == '/') p.erase(p.begin());
  if (p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0) p.resize(p.size() - 5);
  return p;
}

std::filesystem::path Assets::FileOf(const std::string& path) {
  return RootPath() / (Normalise(path) + ".json");
}

bool Assets::Exists(const std::string& path) {
  return !RootPath().empty() && std::filesystem::is_regular_file(FileOf(path));
}

nlohmann::json Assets::ReadJson(const std::string& path) {
  // Never a path relative to wherever the program was started.
  if (RootPath().empty())
    throw AssetError("asset " + Normalise(path) + ": the game's assets were not found (" +
                     NotFoundReason() + ")");
  const std::filesystem::path file = FileOf(path);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetError("asset " + file.string() + ": file not found");
  std::stringstream buffer;
  buffer << in.rdbuf();
  // The whole text is kept so that a parse error's byte offset can be turned into a line and
  // column.
  const std::string text = buffer.str();
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw AssetError("asset " + file.string() + ": malformed JSON at " + Position(text, e.byte) +
                     ": " + e.what());
  }
}

void* Assets::Load(std::type_index type, const std::string& path, Decoder decode) {
  // This adds an empty slot on a miss. If reading or decoding throws, the slot stays empty and the
  // next Load tries again. Map references survive insertions, so a decoder may load other assets
  // meanwhile.
  std::shared_ptr<void>& slot = Cache()[{type, Normalise(path)}];
  if (!slot) {
    const nlohmann::json json = ReadJson(path);
    try {
      slot = decode(json);
    } catch (const nlohmann::json::exception& e) {
      throw AssetError("asset " + FileOf(path).string() + ": " + e.what());
    }
  }
  return slot.get();
}

std::vector<std::string> Assets::List(const std::string& folder) {
  std::vector<std::string> names;
  if (RootPath().empty()) return names;
  const std::filesystem::path dir = RootPath() / Normalise(folder);
  std::error_code ec;
  // Subfolders are not entered, and a folder that cannot be opened yields an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  std::string prefix = Normalise(folder);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  for (std::string& n : names) n = prefix + n;
  return names;
}

std::string Assets::PathOf(const void* asset) {
  for (const auto& [key, loaded] : Cache())
    if (loaded.get() == asset) return key.second;
  return {};
}

std::map<Assets::Key, std::shared_ptr<void>>& Assets::Cache() {
  static std::map<Key, std::shared_ptr<void>> cache;
  return cache;
}

}  // namespace engine
