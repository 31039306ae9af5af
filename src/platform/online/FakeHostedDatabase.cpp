/*
 * Works out the result of a request against m_tree straight away and holds back only the news of
 * it. Each request passes its finished result to Later, which stores it in m_pending with a frame
 * count, and DispatchCompletions counts down and runs what is due. A read therefore reports the
 * data as it stood when requested, even if the tree changes before delivery. The tree and the
 * pending list have no lock, so requests and dispatches belong on one thread.
 */
#include "platform/online/FakeHostedDatabase.h"

#include <nlohmann/json.hpp>

#include "platform/online/TreeRequests.h"

namespace engine {

// A malformed path throws DatabaseError to the caller instead of travelling through a completion.
void FakeHostedDatabase::Put(const std::string& path, const nlohmann::json& value) {
  const auto checked = DatabasePath::Parse(path);
  if (!checked) throw DatabaseError("invalid database path '" + path + "'");
  m_tree.Set(*checked, value);
}

nlohmann::json FakeHostedDatabase::Value(const std::string& path) {
  const auto checked = DatabasePath::Parse(path);
  if (!checked) throw DatabaseError("invalid database path '" + path + "'");
  return m_tree.Get(*checked);
}

// The key is the exact path text; a second call with the same text before a transaction replaces
// the first value.
void FakeHostedDatabase::InterfereOnce(const std::string& path, nlohmann::json value) {
  m_interference[path] = std::move(value);
}

void FakeHostedDatabase::SignInAnonymously(std::function<void(SignInResult)> done) {
  ++signIns;
  SignInResult result;
  if (signInError.empty())
    result.user = user;
  else
    result.error = signInError;
  Later(std::move(done), result);
}

void FakeHostedDatabase::Get(const std::string& path, std::function<void(ReadResult)> done) {
  // Recorded before readError is looked at, so failed reads are listed too, whereas Set lists only
  // writes that succeeded.
  reads.push_back(path);
  Later(std::move(done),
        readError.empty() ? treerequests::Read(m_tree, path) : ReadResult{readError, std::nullopt});
}

void FakeHostedDatabase::GetOrderedByChild(const std::string& path, const std::string& orderByChild,
                                           int limitToLast,
                                           std::function<void(ChildrenResult)> done) {
  reads.push_back(path);
  Later(std::move(done), readError.empty()
                             ? treerequests::ReadOrdered(m_tree, path, orderByChild, limitToLast)
                             : ChildrenResult{readError, {}});
}

void FakeHostedDatabase::Set(const std::string& path, const std::string& json,
                             std::function<void(WriteResult)> done) {
  if (!writeError.empty()) return Later(std::move(done), WriteResult{writeError});
  const WriteResult result = treerequests::Write(m_tree, path, json);
  if (result.error.empty()) writes.emplace_back(path, json);
  Later(std::move(done), result);
}

void FakeHostedDatabase::RunTransaction(const std::string& path, TransactionUpdate update,
                                        std::function<void(TransactionResult)> done) {
  if (!transactionError.empty())
    return Later(std::move(done), TransactionResult{transactionError, false});
  // Holding update by reference is enough because the transaction finishes inside this call and
  // only its result is queued.
  auto counted = [this, &update](const nlohmann::json& current) {
    ++transactionRuns;
    return update(current);
  };
  if (auto it = m_interference.find(path); it != m_interference.end()) {
    // The first run's answer is discarded: the node changed under it.
    try {
      counted(Value(path));
    } catch (const std::exception&) {
      // Failures are reported by the run that counts.
    }
    const nlohmann::json fresh = std::move(it->second);
    // The entry goes before the run that counts, so the next transaction on this path meets no
    // change.
    m_interference.erase(it);
    Put(path, fresh);
  }
  Later(std::move(done), treerequests::Transact(m_tree, path, counted));
}

void FakeHostedDatabase::RestGet(const std::string& restPath,
                                 std::function<void(ReadResult)> done) {
  const auto path = PathOfRestAddress(restPath);
  if (!path) return Later(std::move(done), ReadResult{"not a REST address", std::nullopt});
  Get(*path, std::move(done));
}

void FakeHostedDatabase::DispatchCompletions() {
  // Completions of this frame run after the countdown, so one queued by a completion waits for
  // the next frame.
  std::vector<std::function<void()>> due;
  for (auto it = m_pending.begin(); it != m_pending.end();) {
    // The count is tested before it is lowered: a latency of 2 is seen as 2, 1, 0 and runs on the
    // third dispatch, a latency of 0 on the first.
    if (it->framesLeft-- <= 0) {
      due.push_back(std::move(it->completion));
      it = m_pending.erase(it);
    } else {
      ++it;
    }
  }
  // The walk over m_pending has ended, so a completion may queue new requests without invalidating
  // its iterator.
  for (auto& completion : due) completion();
  HostedDatabase::DispatchCompletions();
}

}  // namespace engine
