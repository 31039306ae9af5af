/*
 * Turns text into checked database paths and JSON values, and tests whether a value fits below a
 * path. Parse splits on slashes and accepts each segment through IsValidKey, which in turn relies
 * on the UTF-8 check. ParseValue limits nesting by scanning the raw text before the parser sees
 * it. CanHold then looks at a parsed value together with its position, since path and value share
 * one depth limit.
 */
#include "platform/online/store/DatabasePath.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Depth of the deepest key below a value (0 for a leaf); the first invalid key goes to `badKey`.
size_t DepthOf(const nlohmann::json& value, std::optional<std::string>& badKey) {
  // Each object or array adds one level, even when empty: {"a":{"b":1}} gives 2 and a plain number
  // 0.
  if (!value.is_object() && !value.is_array()) return 0;
  size_t deepest = 0;
  if (value.is_array()) {
    for (const auto& item : value) deepest = std::max(deepest, DepthOf(item, badKey));
  } else {
    for (const auto& [key, item] : value.items()) {
      if (!badKey && !DatabasePath::IsValidKey(key)) badKey = key;
      deepest = std::max(deepest, DepthOf(item, badKey));
    }
  }
  return deepest + 1;
}

// The length of the UTF-8 sequence that starts at text[i], or 0 when it is not well-formed.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    // Covers a stray continuation byte, C0 and C1, which could only start overlong forms, and
    // leads above F4.
    return 0;
  }
  // The length test comes first, so the second byte is read only when the whole sequence lies
  // inside the text.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
  }
  return length;
}
}  // namespace

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8SequenceAt(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Counts open brackets without parsing, skipping those inside strings. With a limit of 1, "[[1]]"
// fails at its second bracket. Bracket kinds are not matched up; malformed text is left to the
// parser.
bool NestsWithin(std::string_view json, size_t maxDepth) {
  size_t depth = 0;
  bool inString = false, escaped = false;
  for (const char c : json) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // A closing bracket with nothing open is ignored, since the unsigned depth would otherwise
      // wrap around.
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<nlohmann::json> DatabasePath::ParseValue(std::string_view text, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<nlohmann::json> {
    if (error) *error = why;
    return std::nullopt;
  };
  // A raw NUL is never part of JSON text, and the parser would stop at it as if at the end.
  if (text.find('\0') != std::string_view::npos) return fail("the body is not JSON");
  if (!NestsWithin(text, kMaxDepth)) return fail("the value is nested too deeply");
  // With exceptions turned off, a syntax error yields a discarded value, tested next.
  nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return fail("the body is not JSON");
  return value;
}

bool DatabasePath::IsValidKey(std::string_view key) {
  // The length limit counts bytes, not characters.
  if (key.empty() || key.size() > kMaxKeyBytes || !IsUtf8(key)) return false;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
    // The slash must stay out of keys because Parse splits paths on it.
    if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') return false;
  }
  return true;
}

std::optional<DatabasePath> DatabasePath::Parse(std::string_view text) {
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  DatabasePath path;
  // Empty text, or a lone slash, is the root: a path with no segments.
  if (text.empty()) return path;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find('/', start);
    const std::string_view key = text.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty segment is an invalid key, so "a//b" and "a/" are both refused. The depth is tested
    // before adding, so a path holds at most kMaxDepth segments.
    if (!IsValidKey(key) || path.m_segments.size() == kMaxDepth) return std::nullopt;
    path.m_segments.emplace_back(key);
    if (slash == std::string_view::npos) return path;
    start = slash + 1;
  }
}

bool DatabasePath::CanHold(const nlohmann::json& value, std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::optional<std::string> badKey;
  const size_t depth = DepthOf(value, badKey);
  // The key is quoted only when it is UTF-8, which keeps the error message itself valid text.
  if (badKey)
    return fail(IsUtf8(*badKey) ? "invalid key '" + *badKey + "' in the value"
                                : "a key in the value is not UTF-8");
  // The value's levels count on top of the path's own: two segments holding {"a":{"b":1}} need a
  // depth of 4.
  if (m_segments.size() + depth > kMaxDepth) return fail("the value is nested too deeply");
  // Size is measured on the compact serialised text, not on the text the value was parsed from.
  if (value.dump().size() > kMaxValueBytes) return fail("the value is too large");
  return true;
}

// The key is added as given, so callers should pass one that IsValidKey accepts.
DatabasePath DatabasePath::Child(const std::string& key) const {
  DatabasePath child = *this;
  child.m_segments.push_back(key);
  return child;
}

// Every segment gets a leading slash: "a" and "b" give "/a/b", and the root gives an empty string.
std::string DatabasePath::Encoded() const {
  std::string out;
  for (const std::string& s : m_segments) out += "/" + s;
  return out;
}

std::string DatabasePath::ToString() const {
  const std::string encoded = Encoded();
  // Drops the leading slash. The root is returned as it is, because substr(1) on an empty string
  // throws.
  return encoded.empty() ? encoded : encoded.substr(1);
}

}  // namespace engine
