#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A checked location in the hosted database's JSON tree: segments joined by "/". Every store
// and every server goes through this check, so no outside text reaches storage unchecked.
class DatabasePath {
 public:
  static constexpr size_t kMaxDepth = 32;
  static constexpr size_t kMaxKeyBytes = 768;
  static constexpr size_t kMaxValueBytes = 1 << 20;  // JSON text of one write

  // Nothing when the text has an empty segment ("a//b", a trailing "/"), a key with ". $ # [ ] /",
  // a control character or bytes that are not UTF-8, a key longer than kMaxKeyBytes or more than
  // kMaxDepth segments. One leading "/" is allowed; "" and "/" are the root.
  static std::optional<DatabasePath> Parse(std::string_view text);
  static bool IsValidKey(std::string_view key);
  // The JSON value of a request body, parsed strictly: nothing after the value (not even a NUL
  // byte, which the parser would take for the end), nested no deeper than kMaxDepth. Sets
  // `error` when it is not such a value.
  static std::optional<nlohmann::json> ParseValue(std::string_view text, std::string* error);
  // Whether a value may be written at this path: valid keys, depth and size within the bounds.
  // Sets `error` when not.
  bool CanHold(const nlohmann::json& value, std::string* error = nullptr) const;

  const std::vector<std::string>& segments() const { return m_segments; }
  bool IsRoot() const { return m_segments.empty(); }
  DatabasePath Child(const std::string& key) const;  // key must be valid
  // "/a/b" ("" for the root): the storage key of the node.
  std::string Encoded() const;
  std::string ToString() const;  // "a/b"

 private:
  std::vector<std::string> m_segments;
};

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text);

// Whether JSON text nests arrays and objects no deeper than `maxDepth` (checked before parsing,
// so that hostile text cannot exhaust the stack of recursive code that walks the value).
bool NestsWithin(std::string_view json, size_t maxDepth);

}  // namespace engine
