#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/online/DatabasePath.h"

namespace server {

enum class Operation { Read, Write };

// The answer of the access rules: an HTTP status (200 when allowed) and why not.
struct Verdict {
  int status = 200;
  std::string error;
  bool allowed() const { return status == 200; }
};

// Who may do what where. A player reads and writes only their own "Players/<uid>" subtree;
// leaderboards ("Highscores/<board>/...") are public to read, and an entry
// "Highscores/<board>/<uid>" is written only by that uid and only as a valid entry;
// "BlacklistedVersions" is public to read and changed only by the operators. Everything else is
// denied. `user` is the signed-in user (nothing without a valid token); `value` is what a write
// would store.
Verdict Check(Operation operation, const engine::DatabasePath& path,
              const std::optional<std::string>& user, const nlohmann::json* value = nullptr);

// A leaderboard entry: exactly {"name": 1..kMaxNameLength characters, "highscore": a whole
// number from 0 to 2^31-1}. Sets `why` when not.
constexpr size_t kMaxNameLength = 64;
bool IsLeaderboardEntry(const nlohmann::json& value, std::string* why = nullptr);

// "AllTime", a month key ("2024-3") or a day key ("2024-3-7").
bool IsBoardKey(const std::string& key);

}  // namespace server
