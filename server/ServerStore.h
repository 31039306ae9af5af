#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/online/store/DatabasePath.h"
#include "platform/online/store/SqliteTree.h"  // engine::DatabaseError
#include "server/StoreBackend.h"

namespace server {

// A node's value with its entity tag: a digest of the value, so a tag read earlier still matches
// exactly when the node has not changed since.
struct TaggedValue {
  nlohmann::json value;  // null for an empty node
  std::string tag;
};

struct StoreWrite {
  // 200 written; 412 the node's tag no longer matched; 400, 403 or 409 an entry rule refused the
  // value; 413 the player's node would grow beyond its quota.
  int status = 200;
  std::string error;
  TaggedValue current;  // the value now stored (the new one, or the one that was found)
  bool written() const { return status == 200; }
};

struct NewUser {
  std::string userId;
  std::string token;  // handed to the client once; only its digest is kept
};

// The server's storage: the JSON tree plus the anonymous accounts, whose bearer tokens are kept
// only as SHA-256 digests, in SQLite or PostgreSQL (see StoreBackend). Safe to use from many
// threads; reads run side by side. Throws engine::DatabaseError when storage fails.
class ServerStore {
 public:
  // A SQLite file, or a "postgresql://" address.
  explicit ServerStore(const std::string& db);

  TaggedValue Read(const engine::DatabasePath& path);
  std::vector<std::pair<std::string, nlohmann::json>> ReadOrdered(const engine::DatabasePath& path,
                                                                  const std::string& child,
                                                                  size_t limit);
  // The version of "Highscores/<board>" (see StoreBackend::BoardVersion).
  int64_t BoardVersion(const std::string& board) { return m_backend->BoardVersion(board); }
  // Replaces the node under the entry rules and the player's quota; with `ifMatch`, only while
  // the node's tag still equals it. The operators' writes skip the quota.
  StoreWrite Write(const engine::DatabasePath& path, const nlohmann::json& value,
                   const std::optional<std::string>& ifMatch = std::nullopt);

  NewUser CreateUser();
  std::optional<std::string> UserOfToken(const std::string& token);

  // Removes the day and month leaderboards that ended more than `maxAgeDays` before `today`;
  // returns their keys.
  std::vector<std::string> PruneBoards(int maxAgeDays, std::chrono::sys_days today);
  // Whether storage answers (a trivial read).
  bool Reachable();

  static std::string TagOf(const nlohmann::json& value);

 private:
  // Accounts are never removed and their tokens never change, so a token once found stays
  // valid: the known ones are remembered, sparing storage a look-up per request. Unknown
  // tokens are always looked up.
  static constexpr size_t kMaxKnownTokens = 50000;

  std::unique_ptr<StoreBackend> m_backend;
  std::mutex m_knownTokensMutex;
  std::unordered_map<std::string, std::string> m_knownTokens;  // digest to user; guarded
};

}  // namespace server
