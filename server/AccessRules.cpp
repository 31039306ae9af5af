/*
 * Decides whether a request may touch a database path, judging by the path, the signed-in user
 * and, for leaderboard writes, the value. Check picks the rule by the first path segment and ends
 * in a refusal, so a new top-level key stays closed until it gets a branch of its own. The helpers
 * build the Verdict, and Check hands it on unchanged. Nothing is kept between calls except a
 * compiled pattern.
 */
#include "server/AccessRules.h"

#include <cstdint>
#include <limits>
#include <regex>

namespace server {

namespace {
Verdict Allow() { return {}; }
Verdict Deny(int status, std::string error) { return {status, std::move(error)}; }

// Answers 401 when nobody is signed in and 403 for the wrong user. The first test must stay first,
// as the second dereferences the optional.
Verdict NeedsUser(const std::optional<std::string>& user, const std::string& owner,
                  const char* what) {
  if (!user) return Deny(401, "sign in first");
  if (*user != owner) return Deny(403, std::string("only its owner may use ") + what);
  return Allow();
}

// Code points of UTF-8 text (the JSON parser has already checked the encoding).
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx and are skipped: é is C3 A9, of which only C3
    // counts, giving 1.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

Verdict CheckPlayers(const std::vector<std::string>& segments,
                     const std::optional<std::string>& user) {
  if (segments.size() < 2) return Deny(403, "the list of players is not readable");
  return NeedsUser(user, segments[1], "a player's data");
}

Verdict CheckHighscores(Operation operation, const std::vector<std::string>& segments,
                        const std::optional<std::string>& user, const nlohmann::json* value) {
  if (operation == Operation::Read) {
    if (segments.size() < 2) return Deny(403, "read one leaderboard at a time");
    return Allow();
  }
  // Exactly three segments, so a whole board or a single field such as Highscores/AllTime/u1/name
  // cannot be written.
  if (segments.size() != 3 || !IsBoardKey(segments[1]))
    return Deny(403, "only leaderboard entries can be written");
  if (Verdict owner = NeedsUser(user, segments[2], "a leaderboard entry"); !owner.allowed())
    return owner;
  std::string why;
  // A JSON null is not an object and fails here too, so writing null does not remove an entry.
  if (!value || !IsLeaderboardEntry(*value, &why))
    return Deny(400, "not a leaderboard entry: " + why);
  return Allow();
}
}  // namespace

bool IsBoardKey(const std::string& key) {
  // Months and days carry no leading zero: 2024-3 matches, 2024-03 does not.
  static const std::regex kDateKey(R"([0-9]{4}-(1[0-2]|[1-9])(-(3[01]|[12][0-9]|[1-9]))?)");
  return key == "AllTime" || std::regex_match(key, kDateKey);
}

bool IsLeaderboardEntry(const nlohmann::json& value, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // With two keys in all and both names found below, there is no room for a third.
  if (!value.is_object() || value.size() != 2) return fail("it needs exactly name and highscore");
  const auto name = value.find("name");
  const auto score = value.find("highscore");
  if (name == value.end() || score == value.end())
    return fail("it needs exactly name and highscore");
  if (!name->is_string()) return fail("the name must be text");
  const size_t length = CharacterCount(name->get_ref<const std::string&>());
  if (length == 0 || length > kMaxNameLength) return fail("the name is empty or too long");
  // Large values are compared as unsigned, because 18446744073709551615 would turn into -1 as an
  // int64_t.
  if (score->is_number_unsigned()) {
    if (score->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return fail("the highscore is too large");
    return true;
  }
  // Refuses 5.0 as well as 5.5, since the parser stores both as floating point.
  if (!score->is_number_integer()) return fail("the highscore must be a whole number");
  const int64_t points = score->get<int64_t>();
  if (points < 0 || points > std::numeric_limits<int32_t>::max())
    return fail("the highscore must be from 0 to 2147483647");
  return true;
}

Verdict Check(Operation operation, const engine::DatabasePath& path,
              const std::optional<std::string>& user, const nlohmann::json* value) {
  const auto& segments = path.segments();
  if (segments.empty()) return Deny(403, "the root is not accessible");
  const std::string& top = segments[0];
  // The operation is not passed on: reads and writes follow the same owner rule.
  if (top == "Players") return CheckPlayers(segments, user);
  if (top == "Highscores") return CheckHighscores(operation, segments, user, value);
  if (top == "BlacklistedVersions") {
    if (operation == Operation::Read) return Allow();
    return Deny(403, "BlacklistedVersions is read-only");
  }
  return Deny(403, "no access to " + path.ToString());
}

}  // namespace server
