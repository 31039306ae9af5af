#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/online/store/DatabasePath.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The hosted database's JSON tree kept in SQLite: one row per leaf value, keyed by its encoded
// path ("/Players/abc/GameData/playerData/currency"), so a subtree is one key range. As in a
// realtime database, null and empty objects or arrays are not stored, and an object whose keys
// are 0..n-1 reads back as an array. Every statement is parameterised. One connection per
// thread; several processes may share the file (SQLite's locking serialises writers).
class SqliteTree {
 public:
  // ":memory:" keeps the tree in memory. Throws DatabaseError.
  explicit SqliteTree(const std::filesystem::path& file);
  ~SqliteTree();
  SqliteTree(const SqliteTree&) = delete;
  SqliteTree& operator=(const SqliteTree&) = delete;

  // The value at the path; null for an empty node.
  nlohmann::json Get(const DatabasePath& path);
  // Replaces the node (null deletes it). Throws DatabaseError for a value the path cannot hold.
  void Set(const DatabasePath& path, const nlohmann::json& value);
  // The children of the node ordered by the value of their child `child` (missing first, then
  // false, true, numbers, texts, objects; ties by key), the last `limit` of them.
  std::vector<std::pair<std::string, nlohmann::json>> OrderedChildren(const DatabasePath& path,
                                                                      const std::string& child,
                                                                      size_t limit);
  // Reads the node, asks `update` for its new value (nothing aborts) and writes it, all in one
  // write transaction. Returns the committed value, or nothing when aborted.
  using Update = std::function<std::optional<nlohmann::json>(const nlohmann::json& current)>;
  std::optional<nlohmann::json> Transaction(const DatabasePath& path, const Update& update);

  // The keys of the node's children (in the order of their storage keys), without reading their
  // values.
  std::vector<std::string> ChildKeys(const DatabasePath& path);
  // The bytes the node takes in storage (its leaves' paths and values), and what a value would
  // take at a path.
  size_t StoredBytes(const DatabasePath& path);
  static size_t StoredBytesOf(const DatabasePath& path, const nlohmann::json& value);

  // Runs one statement of the program's own text (never outside text) with text parameters
  // ?1, ?2, ... and returns its rows as texts: for tables that a user of the tree keeps beside
  // it in the same file and transactions.
  std::vector<std::vector<std::string>> Query(const char* sql,
                                              const std::vector<std::string>& parameters = {});

  // Small per-installation facts (the anonymous identity).
  std::optional<std::string> Meta(const std::string& key);
  void SetMeta(const std::string& key, const std::string& value);

 private:
  class Statement;
  void Execute(const char* sql);
  void WriteLeaves(const std::string& encodedPath, const nlohmann::json& value);
  void SetWithinTransaction(const DatabasePath& path, const nlohmann::json& value);

  sqlite3* m_db = nullptr;
  std::map<std::string, sqlite3_stmt*> m_statements;  // prepared and idle, by their text
};

}  // namespace engine
