#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/online/store/DatabasePath.h"

// The rules of the hosted database's tree, shared by the embedded store and the server: who may
// read and write where (access), and what may be stored where (entries).
namespace engine {

enum class Access { Read, Write };

// The answer of a rule: an HTTP status (200 when allowed) and why not.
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
Verdict CheckAccess(Access access, const DatabasePath& path, const std::optional<std::string>& user,
                    const nlohmann::json* value = nullptr);

// What any writer may store, whoever it is: below "Highscores" only whole, valid entries at
// "Highscores/<board>/<id>", and an entry's highscore never goes down (409 when it would).
// `current` is what the node holds now.
Verdict CheckEntry(const DatabasePath& path, const nlohmann::json& current,
                   const nlohmann::json& next);

// The most a player's node "Players/<uid>" may take in storage.
constexpr size_t kMaxPlayerNodeBytes = 256 << 10;
// The player node that a write to `path` counts against, if any.
std::optional<DatabasePath> PlayerNodeOf(const DatabasePath& path);

// A nickname: 1..kMaxNameLength UTF-16 units (as the nickname editor counts them), without
// control characters or text-direction controls. Sets `why` when not.
constexpr size_t kMaxNameLength = 64;
bool IsNickname(const std::string& name, std::string* why = nullptr);
// The UTF-16 length of UTF-8 text.
size_t Utf16Length(const std::string& text);

// A leaderboard entry: exactly {"name": a nickname, "highscore": a whole number from 0 to
// 2^31-1}. Sets `why` when not.
bool IsLeaderboardEntry(const nlohmann::json& value, std::string* why = nullptr);

// "AllTime", a month key ("2024-3") or a day key ("2024-3-7") of a real date (year 1 or later).
bool IsBoardKey(const std::string& key);

}  // namespace engine
