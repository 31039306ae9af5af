#include "platform/online/TreeRequests.h"

namespace engine::treerequests {

namespace {
// Runs `body` with the checked path; turns failures into the result's error.
template <typename Result, typename Body>
Result WithPath(const std::string& text, Body&& body) {
  Result result;
  const auto path = DatabasePath::Parse(text);
  if (!path) {
    result.error = "invalid database path '" + text + "'";
    return result;
  }
  try {
    body(*path, result);
  } catch (const std::exception& e) {
    result = Result();
    result.error = e.what();
  }
  return result;
}
}  // namespace

ReadResult Read(SqliteTree& tree, const std::string& path) {
  return WithPath<ReadResult>(path, [&](const DatabasePath& p, ReadResult& r) {
    const nlohmann::json value = tree.Get(p);
    if (!value.is_null()) r.json = value.dump();
  });
}

ChildrenResult ReadOrdered(SqliteTree& tree, const std::string& path, const std::string& child,
                           int limitToLast) {
  return WithPath<ChildrenResult>(path, [&](const DatabasePath& p, ChildrenResult& r) {
    if (!DatabasePath::IsValidKey(child)) throw DatabaseError("invalid child key '" + child + "'");
    if (limitToLast <= 0) return;
    for (auto& [key, value] : tree.OrderedChildren(p, child, static_cast<size_t>(limitToLast)))
      r.children.push_back({key, value.dump()});
  });
}

WriteResult Write(SqliteTree& tree, const std::string& path, const std::string& json) {
  return WithPath<WriteResult>(path, [&](const DatabasePath& p, WriteResult&) {
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded()) throw DatabaseError("the value is not JSON");
    tree.Set(p, value);
  });
}

TransactionResult Transact(SqliteTree& tree, const std::string& path,
                           const TransactionUpdate& update) {
  return WithPath<TransactionResult>(path, [&](const DatabasePath& p, TransactionResult& r) {
    r.committed = tree.Transaction(p, update).has_value();
  });
}

}  // namespace engine::treerequests
