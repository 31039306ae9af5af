#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/online/store/DatabasePath.h"

namespace server {

using Children = std::vector<std::pair<std::string, nlohmann::json>>;

// A storage engine of the server: the JSON tree kept as leaves, the accounts' facts, and an
// index of leaderboard entries by (board, score), so that a board's top is read without loading
// the board. Safe to use from many threads. Throws engine::DatabaseError when storage fails.
class StoreBackend {
 public:
  using StoredBytes = std::function<size_t(const engine::DatabasePath&)>;
  // Decides a node's next value from its current one, inside the write transaction, where
  // `storedBytes` measures what a node takes now. Nothing leaves the node as it is.
  using Update = std::function<std::optional<nlohmann::json>(const nlohmann::json& current,
                                                             const StoredBytes& storedBytes)>;

  virtual ~StoreBackend() = default;

  virtual nlohmann::json Get(const engine::DatabasePath& path) = 0;
  // The children ordered by their child `child`, the last `limit` of them (see
  // engine::treeleaves::OrderedChildren).
  virtual Children OrderedChildren(const engine::DatabasePath& path, const std::string& child,
                                   size_t limit) = 0;
  // The `limit` highest entries of "Highscores/<board>" by the score index, lowest first (ties
  // by key), as OrderedChildren by "highscore" would give for a board of valid entries.
  virtual Children TopEntries(const std::string& board, size_t limit) = 0;
  // The board's version as seen now (0 before any write): it moves on to a value it never had
  // once a write touching the board is committed, before that write returns, in any process
  // (it may move on with other writes too). So entries read after seeing a version hold every
  // write finished before that, and a version seen again means no such write finished since.
  virtual int64_t BoardVersion(const std::string& board) = 0;
  // Replaces the node with what `update` decides, in one transaction that serialises with every
  // other writer of the node, in any process, and keeps the score index. True when it wrote.
  virtual bool Transaction(const engine::DatabasePath& path, const Update& update) = 0;
  virtual std::vector<std::string> ChildKeys(const engine::DatabasePath& path) = 0;

  virtual std::optional<std::string> Meta(const std::string& key) = 0;
  virtual void SetMeta(const std::string& key, const std::string& value) = 0;

  // "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is a SQLite file.
  static std::unique_ptr<StoreBackend> Open(const std::string& db);
};

// What writing `value` at `path` does to the score index: the entries it clears (all of them,
// one board's, or one entry) and the (board, id, score) rows it adds.
struct ScoreChange {
  enum class Scope { None, All, Board, Entry } scope = Scope::None;
  std::string board, id;
  struct Row {
    std::string board, id;
    int64_t score;
  };
  std::vector<Row> rows;
};
ScoreChange ScoreChangeOf(const engine::DatabasePath& path, const nlohmann::json& value);

// Rows of (entry key, leaf path, leaf JSON), grouped by entry, into the entries; `prefix` is the
// encoded board path with a trailing "/".
Children AssembleEntries(const std::vector<std::vector<std::string>>& rows,
                         const std::string& prefix);

std::unique_ptr<StoreBackend> OpenSqliteBackend(const std::string& file);
std::unique_ptr<StoreBackend> OpenPostgresBackend(const std::string& address);

}  // namespace server
