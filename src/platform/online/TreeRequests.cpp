/*
 * Answers database requests synchronously against a local tree. Each request parses its path
 * first, runs its body only on a valid one, and turns standard exceptions into the error text of
 * its result. Both kinds of write go through a tree transaction whose update is wrapped with the
 * entry rules, so a plain write and a transaction are refused for the same reasons.
 */
#include "platform/online/TreeRequests.h"

#include <nlohmann/json.hpp>

#include "platform/online/store/AccessRules.h"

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
    // The body may have filled part of the result before it threw; starting afresh keeps a failed
    // request from returning partial data.
    result = Result();
    result.error = e.what();
  }
  return result;
}

// Wraps an update so that what it would store keeps the entry rules; a refused value aborts the
// transaction with the rule's reason.
SqliteTree::Update UnderEntryRules(const DatabasePath& path, const SqliteTree::Update& update) {
  // Path and update are captured by reference, so the returned function must be used while both
  // are alive, as the callers do by passing it straight to Transaction.
  return [&path, &update](const nlohmann::json& current) -> std::optional<nlohmann::json> {
    std::optional<nlohmann::json> next = update(current);
    // Nothing from the update means it chose to abort; that passes through without a rule check or
    // an error.
    if (!next) return next;
    if (Verdict verdict = CheckEntry(path, current, *next); !verdict.allowed())
      throw DatabaseError("cannot write " + path.ToString() + ": " + verdict.error);
    return next;
  };
}
}  // namespace

ReadResult Read(SqliteTree& tree, const std::string& path) {
  return WithPath<ReadResult>(path, [&](const DatabasePath& p, ReadResult& r) {
    const nlohmann::json value = tree.Get(p);
    // A null node leaves json at its default and sets no error, so absence is not reported as a
    // failure.
    if (!value.is_null()) r.json = value.dump();
  });
}

ChildrenResult ReadOrdered(SqliteTree& tree, const std::string& path, const std::string& child,
                           int limitToLast) {
  return WithPath<ChildrenResult>(path, [&](const DatabasePath& p, ChildrenResult& r) {
    if (!DatabasePath::IsValidKey(child)) throw DatabaseError("invalid child key '" + child + "'");
    // Zero or less gives an empty list without an error, and keeps a negative limit from becoming
    // a huge size_t.
    if (limitToLast <= 0) return;
    for (auto& [key, value] : tree.OrderedChildren(p, child, static_cast<size_t>(limitToLast)))
      r.children.push_back({key, value.dump()});
  });
}

WriteResult Write(SqliteTree& tree, const std::string& path, const std::string& json) {
  return WithPath<WriteResult>(path, [&](const DatabasePath& p, WriteResult&) {
    std::string error;
    const auto value = DatabasePath::ParseValue(json, &error);
    if (!value) throw DatabaseError(error);
    // Writing through a transaction gives CheckEntry the node's current value, which it needs to
    // refuse a lower highscore.
    tree.Transaction(p, UnderEntryRules(p, [&](const nlohmann::json&) { return value; }));
  });
}

TransactionResult Transact(SqliteTree& tree, const std::string& path,
                           const TransactionUpdate& update) {
  return WithPath<TransactionResult>(path, [&](const DatabasePath& p, TransactionResult& r) {
    // An update that aborts gives committed false with no error; a refusal by the rules throws and
    // gives an error as well.
    r.committed = tree.Transaction(p, UnderEntryRules(p, update)).has_value();
  });
}

}  // namespace engine::treerequests
