#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/online/DatabasePath.h"
#include "platform/online/SqliteTree.h"

namespace server {

// A node's value with its entity tag: a digest of the value, so a tag read earlier still matches
// exactly when the node has not changed since.
struct TaggedValue {
  nlohmann::json value;  // null for an empty node
  std::string tag;
};

struct StoreWrite {
  bool written = false;  // false: the node's tag no longer matched
  TaggedValue current;   // the value now stored (the new one, or the one that was found)
};

struct NewUser {
  std::string userId;
  std::string token;  // handed to the client once; only its digest is kept
};

// The server's storage: the JSON tree in one SQLite file plus the anonymous accounts, whose
// bearer tokens are kept only as SHA-256 digests. Safe to use from the HTTP worker threads (one
// connection, one request at a time). Throws engine::DatabaseError when storage fails.
class ServerStore {
 public:
  explicit ServerStore(const std::filesystem::path& file);

  TaggedValue Read(const engine::DatabasePath& path);
  std::vector<std::pair<std::string, nlohmann::json>> ReadOrdered(const engine::DatabasePath& path,
                                                                  const std::string& child,
                                                                  size_t limit);
  // Replaces the node; with `ifMatch`, only while the node's tag still equals it.
  StoreWrite Write(const engine::DatabasePath& path, const nlohmann::json& value,
                   const std::optional<std::string>& ifMatch = std::nullopt);

  NewUser CreateUser();
  std::optional<std::string> UserOfToken(const std::string& token);

  static std::string TagOf(const nlohmann::json& value);

 private:
  std::mutex m_mutex;
  engine::SqliteTree m_tree;  // guarded by m_mutex
};

}  // namespace server
