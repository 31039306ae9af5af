#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/online/HostedDatabase.h"
#include "platform/online/store/SqliteTree.h"

namespace engine {

// The hosted database for tests: an in-memory tree on the main thread whose latency, failures
// and data the test controls. A request acts on the data at once; its completion arrives after
// `latencyFrames` further dispatches (frames).
class FakeHostedDatabase : public HostedDatabase {
 public:
  FakeHostedDatabase() : m_tree(":memory:") {}

  int latencyFrames = 0;
  DatabaseUser user{"test-player", "Test Player"};
  // Non-empty: every request of that kind fails with this error (and changes nothing).
  std::string signInError;
  std::string readError;
  std::string writeError;
  std::string transactionError;

  // What the requests did, for assertions.
  int signIns = 0;
  std::vector<std::string> reads;                           // paths
  std::vector<std::pair<std::string, std::string>> writes;  // path, JSON text
  int transactionRuns = 0;                                  // calls of update functions

  // The stored data, set and read directly.
  void Put(const std::string& path, const nlohmann::json& value);
  nlohmann::json Value(const std::string& path);
  // The next transaction on `path` meets a concurrent change: after its update function has
  // run once, the node becomes `value` and the function runs again on it.
  void InterfereOnce(const std::string& path, nlohmann::json value);
  // Completions requested but not delivered yet.
  size_t pendingCount() const { return m_pending.size(); }

  void SignInAnonymously(std::function<void(SignInResult)> done) override;
  void Get(const std::string& path, std::function<void(ReadResult)> done) override;
  void GetOrderedByChild(const std::string& path, const std::string& orderByChild, int limitToLast,
                         std::function<void(ChildrenResult)> done) override;
  void Set(const std::string& path, const std::string& json,
           std::function<void(WriteResult)> done = {}) override;
  void RunTransaction(const std::string& path, TransactionUpdate update,
                      std::function<void(TransactionResult)> done = {}) override;
  void RestGet(const std::string& restPath, std::function<void(ReadResult)> done) override;

  void DispatchCompletions() override;

 private:
  template <typename Result>
  void Later(std::function<void(Result)> done, Result result) {
    if (!done) return;
    m_pending.push_back(
        {latencyFrames, [done = std::move(done), result = std::move(result)] { done(result); }});
  }

  struct Pending {
    int framesLeft;
    std::function<void()> completion;
  };
  SqliteTree m_tree;
  std::vector<Pending> m_pending;
  std::map<std::string, nlohmann::json> m_interference;
};

}  // namespace engine
