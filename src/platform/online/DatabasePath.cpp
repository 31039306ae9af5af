/*
 * Checks paths and values against the key, depth and size bounds before they are used. Parse
 * splits text into segments and gives up at the first bad one, while CanHold walks a whole JSON
 * value through DepthOf, which measures the nesting and picks up a bad key in the same pass.
 */
#include "platform/online/DatabasePath.h"

namespace engine {

namespace {
// Depth of the deepest key below a value (0 for a leaf).
size_t DepthOf(const nlohmann::json& value, std::string* badKey) {
  if (!value.is_object() && !value.is_array()) return 0;
  size_t deepest = 0;
  if (value.is_array()) {
    for (const auto& item : value) deepest = std::max(deepest, DepthOf(item, badKey));
  } else {
    for (const auto& [key, item] : value.items()) {
      // Only the first bad key is kept, for the error message; the walk goes on.
      if (!DatabasePath::IsValidKey(key) && badKey && badKey->empty()) *badKey = key;
      deepest = std::max(deepest, DepthOf(item, badKey));
    }
  }
  // Each container adds a level, even an empty one: {"a":{"b":1}} has depth 2 and {} has depth 1.
  return deepest + 1;
}
}  // namespace

bool DatabasePath::IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  for (const char c : key) {
    // As unsigned, the bytes of non-ASCII UTF-8 text are 0x80 and up and pass; a signed char would
    // make them negative and fail the control character test.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
    if (c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') return false;
  }
  return true;
}

std::optional<DatabasePath> DatabasePath::Parse(std::string_view text) {
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  DatabasePath path;
  if (text.empty()) return path;
  size_t start = 0;
  while (true) {
    const size_t slash = text.find('/', start);
    const std::string_view key = text.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Tested before the segment is added, so exactly kMaxDepth segments pass and one more fails.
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
  std::string badKey;
  const size_t depth = DepthOf(value, &badKey);
  if (!badKey.empty()) return fail("invalid key '" + badKey + "' in the value");
  // The value's levels continue the path's: at a path of 30 segments a value may be 2 deep.
  if (m_segments.size() + depth > kMaxDepth) return fail("the value is nested too deeply");
  if (value.dump().size() > kMaxValueBytes) return fail("the value is too large");
  return true;
}

DatabasePath DatabasePath::Child(const std::string& key) const {
  DatabasePath child = *this;
  child.m_segments.push_back(key);
  return child;
}

std::string DatabasePath::Encoded() const {
  std::string out;
  for (const std::string& s : m_segments) out += "/" + s;
  return out;
}

std::string DatabasePath::ToString() const {
  const std::string encoded = Encoded();
  return encoded.empty() ? encoded : encoded.substr(1);
}

}  // namespace engine
