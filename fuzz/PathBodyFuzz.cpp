// The path and body checks with the access and entry rules, as a write request meets them:
// input is "<path>\n<body>". Whatever the bytes, a value that passes every check must be
// storable and readable again, and the checks themselves must not crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/online/store/AccessRules.h"
#include "platform/online/store/SqliteTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::SqliteTree tree(":memory:");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const auto path = engine::DatabasePath::Parse(input.substr(0, newline));
  if (!path) return 0;
  std::string why;
  const auto value = engine::DatabasePath::ParseValue(input.substr(newline + 1), &why);
  const std::optional<std::string> owner =
      path->segments().size() > 1 ? std::optional<std::string>(path->segments()[1]) : std::nullopt;
  engine::CheckAccess(engine::Access::Read, *path, owner);
  if (!value) return 0;
  const engine::Verdict access = engine::CheckAccess(engine::Access::Write, *path, owner, &*value);
  const nlohmann::json current = tree.Get(*path);
  const engine::Verdict entry = engine::CheckEntry(*path, current, *value);
  if (!access.allowed() || !entry.allowed() || !path->CanHold(*value)) return 0;
  tree.Set(*path, *value);
  const nlohmann::json stored = tree.Get(*path);
  // What was stored reads back as valid UTF-8 JSON (the server dumps it into its answers).
  (void)stored.dump();
  tree.Set(*path, nullptr);
  return 0;
}
