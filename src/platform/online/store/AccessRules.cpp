/*
 * Decides who may reach a path and what may be stored there, answering with HTTP-style verdicts.
 * CheckAccess looks at the first path segment and applies that subtree's rule, denying whatever no
 * rule covers. CheckEntry is separate and knows no user: it compares the stored value with the new
 * one. Both rely on the same validators for board keys, nicknames and entries, so the two checks
 * agree on what a valid entry is.
 */
#include "platform/online/store/AccessRules.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <regex>

namespace engine {

namespace {
Verdict Allow() { return {}; }
Verdict Deny(int status, std::string error) { return {status, std::move(error)}; }

Verdict NeedsUser(const std::optional<std::string>& user, const std::string& owner,
                  const char* what) {
  // No user gives 401, since signing in could help; the wrong user gives 403.
  if (!user) return Deny(401, "sign in first");
  if (*user != owner) return Deny(403, std::string("only its owner may use ") + what);
  return Allow();
}

Verdict CheckPlayers(const std::vector<std::string>& segments,
                     const std::optional<std::string>& user) {
  // The uid is the second segment, so "Players" alone has no owner to compare with and is refused
  // even to signed-in users.
  if (segments.size() < 2) return Deny(403, "the list of players is not readable");
  return NeedsUser(user, segments[1], "a player's data");
}

bool IsEntryPath(const std::vector<std::string>& segments) {
  // Exactly three segments: a path to a single field, such as "Highscores/AllTime/u1/highscore",
  // does not count, so an entry can only be replaced whole.
  return segments.size() == 3 && segments[0] == "Highscores" && IsBoardKey(segments[1]);
}

Verdict CheckHighscores(Access access, const std::vector<std::string>& segments,
                        const std::optional<std::string>& user, const nlohmann::json* value) {
  if (access == Access::Read) {
    // Reading needs a board segment but no user.
    if (segments.size() < 2) return Deny(403, "read one leaderboard at a time");
    return Allow();
  }
  if (!IsEntryPath(segments)) return Deny(403, "only leaderboard entries can be written");
  if (Verdict owner = NeedsUser(user, segments[2], "a leaderboard entry"); !owner.allowed())
    return owner;
  std::string why;
  if (!value || !IsLeaderboardEntry(*value, &why))
    return Deny(400, "not a leaderboard entry: " + why);
  return Allow();
}

// The code points of UTF-8 text; nothing when it is not UTF-8.
std::optional<std::u32string> CodePoints(const std::string& text) {
  // The decoding below has no bounds or continuation checks of its own; it depends on this test
  // having passed.
  if (!IsUtf8(text)) return std::nullopt;
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    // The mask strips the length bits from the lead byte. For E2 82 AC the length is 3 and the
    // mask 0x0f, leaving 2; adding six bits from each following byte gives 0x82, then U+20AC.
    char32_t c = length == 1 ? lead : lead & (0xff >> (length + 1));
    for (size_t k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    out += c;
    i += length;
  }
  return out;
}

// Control characters (C0, DEL, C1) and the marks, embeddings, overrides and isolates that
// change the direction of the text around them.
bool IsControlOrDirection(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The month must be from 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in
// 1900, which divides by 100 and not by 400.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Callers pass the digit groups matched by the board key pattern, at most four digits, so the
// value fits an int.
int Number(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}
}  // namespace

// Counts lead bytes and skips continuation bytes, so it expects valid UTF-8. The four bytes F0 9F
// 98 80 give 2, a surrogate pair in UTF-16.
size_t Utf16Length(const std::string& text) {
  size_t units = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u & 0xc0) != 0x80) ++units;  // one per code point
    if (u >= 0xf0) ++units;           // and a second for those beyond the basic plane
  }
  return units;
}

bool IsNickname(const std::string& name, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  const auto points = CodePoints(name);
  if (!points) return fail("the name is not UTF-8");
  // The limit is in UTF-16 units, not bytes or characters: 32 characters beyond the basic plane
  // already fill the 64.
  const size_t length = Utf16Length(name);
  if (length == 0 || length > kMaxNameLength) return fail("the name is empty or too long");
  for (const char32_t c : *points) {
    if (IsControlOrDirection(c)) return fail("the name has a control character");
  }
  return true;
}

bool IsBoardKey(const std::string& key) {
  // Months and days take no leading zero, so "2024-03" is refused and each date has a single key.
  // Group 4 is the day without its hyphen, unmatched for a month key.
  static const std::regex kDateKey(R"(([0-9]{4})-(1[0-2]|[1-9])(-(3[01]|[12][0-9]|[1-9]))?)");
  if (key == "AllTime") return true;
  std::smatch parts;
  if (!std::regex_match(key, parts, kDateKey)) return false;
  const int year = Number(parts[1]), month = Number(parts[2]);
  if (year < 1) return false;
  // The pattern lets any day up to 31 through; this catches the rest, such as "2023-2-29", where
  // 29 exceeds 28.
  return !parts[4].matched || Number(parts[4]) <= DaysInMonth(year, month);
}

bool IsLeaderboardEntry(const nlohmann::json& value, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (!value.is_object() || value.size() != 2) return fail("it needs exactly name and highscore");
  const auto name = value.find("name");
  const auto score = value.find("highscore");
  if (name == value.end() || score == value.end())
    return fail("it needs exactly name and highscore");
  if (!name->is_string()) return fail("the name must be text");
  // IsNickname fills in `why` itself, so its more precise reason reaches the caller.
  if (!IsNickname(name->get_ref<const std::string&>(), why)) return false;
  // The JSON library keeps unsigned numbers as a separate kind. They are compared as uint64_t, so
  // a value beyond int64_t is never converted to a signed one.
  if (score->is_number_unsigned()) {
    if (score->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      return fail("the highscore is too large");
    return true;
  }
  // A number stored as floating point is refused even when its fraction is zero, as in 5.0.
  if (!score->is_number_integer()) return fail("the highscore must be a whole number");
  const int64_t points = score->get<int64_t>();
  if (points < 0 || points > std::numeric_limits<int32_t>::max())
    return fail("the highscore must be from 0 to 2147483647");
  return true;
}

Verdict CheckEntry(const DatabasePath& path, const nlohmann::json& current,
                   const nlohmann::json& next) {
  const auto& segments = path.segments();
  const bool onBoards = !segments.empty() && segments[0] == "Highscores";
  if (!onBoards) return Allow();
  if (!IsEntryPath(segments)) return Deny(403, "only leaderboard entries can be written");
  std::string why;
  // This also refuses null, so an entry cannot be cleared through this check.
  if (!IsLeaderboardEntry(next, &why)) return Deny(400, "not a leaderboard entry: " + why);
  // Only a valid stored entry can hold back a new one; a missing or malformed one is simply
  // replaced. With 500 stored, 499 gives 409, while 500 passes, so a name can change at an equal
  // score.
  if (IsLeaderboardEntry(current) &&
      next["highscore"].get<int64_t>() < current["highscore"].get<int64_t>())
    return Deny(409, "the stored highscore is higher");
  return Allow();
}

// Any depth below a player maps to the same node: "Players/u1/a/b" gives "Players/u1". Other
// subtrees, and "Players" itself, give nothing.
std::optional<DatabasePath> PlayerNodeOf(const DatabasePath& path) {
  const auto& segments = path.segments();
  if (segments.size() < 2 || segments[0] != "Players") return std::nullopt;
  return DatabasePath::Parse("Players/" + segments[1]);
}

Verdict CheckAccess(Access access, const DatabasePath& path, const std::optional<std::string>& user,
                    const nlohmann::json* value) {
  const auto& segments = path.segments();
  if (segments.empty()) return Deny(403, "the root is not accessible");
  const std::string& top = segments[0];
  // Reads and writes follow the same ownership rule here, so the access kind is not passed on.
  if (top == "Players") return CheckPlayers(segments, user);
  if (top == "Highscores") return CheckHighscores(access, segments, user, value);
  if (top == "BlacklistedVersions") {
    if (access == Access::Read) return Allow();
    return Deny(403, "BlacklistedVersions is read-only");
  }
  return Deny(403, "no access to " + path.ToString());
}

}  // namespace engine
