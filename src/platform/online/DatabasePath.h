#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A checked location in the hosted database's JSON tree: segments joined by "/". Every store
// and every server goes through this check, so no outside text reaches storage unchecked.
class DatabasePath {
 public:
  static constexpr size_t kMaxDepth = 32;
  static constexpr size_t kMaxKeyBytes = 768;
  static constexpr size_t kMaxValueBytes = 1 << 20;  // JSON text of one write

  // Nothing when the text has an empty segment ("a//b", a trailing "/"), a key with ". $ # [ ] /"
  // or a control character, a key longer than kMaxKeyBytes or more than kMaxDepth segments.
  // One leading "/" is allowed; "" and "/" are the root.
  static std::optional<DatabasePath> Parse(std::string_view text);
  static bool IsValidKey(std::string_view key);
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

}  // namespace engine
