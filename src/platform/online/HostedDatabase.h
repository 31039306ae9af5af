#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct DatabaseUser {
  std::string userId;
  std::string displayName;
};

// The outcome of a request: `error` is empty when it succeeded.
struct SignInResult {
  std::string error;
  DatabaseUser user;
};
struct ReadResult {
  std::string error;
  std::optional<std::string> json;  // nothing for an empty node
};
struct DatabaseChild {
  std::string key;
  std::string json;
};
struct ChildrenResult {
  std::string error;
  std::vector<DatabaseChild> children;  // in query order
};
struct WriteResult {
  std::string error;
};
struct TransactionResult {
  std::string error;
  bool committed = false;  // false when the update function aborted (or on error)
};

// Given the node's current value (null when empty), the new value, or nothing to abort. It may
// run more than once, with fresher data each time, and on a worker thread.
using TransactionUpdate = std::function<std::optional<nlohmann::json>(const nlohmann::json&)>;

// The hosted realtime database: anonymous sign-in, a JSON tree addressed by paths, one-time
// reads, ordered reads, writes and transactions. Requests return at once; their completions run
// on the main thread, once per frame, when the pump hands them over (DispatchCompletions).
// Paths are checked (DatabasePath); a bad path completes with an error.
class HostedDatabase {
 public:
  virtual ~HostedDatabase() = default;

  virtual void SignInAnonymously(std::function<void(SignInResult)> done) = 0;
  virtual void Get(const std::string& path, std::function<void(ReadResult)> done) = 0;
  // The children of `path` ordered by their child `orderByChild`, the last `limitToLast`.
  virtual void GetOrderedByChild(const std::string& path, const std::string& orderByChild,
                                 int limitToLast, std::function<void(ChildrenResult)> done) = 0;
  // Replaces the node with the JSON text ("null" deletes it).
  virtual void Set(const std::string& path, const std::string& json,
                   std::function<void(WriteResult)> done = {}) = 0;
  virtual void RunTransaction(const std::string& path, TransactionUpdate update,
                              std::function<void(TransactionResult)> done = {}) = 0;
  // The REST form of a read: "/BlacklistedVersions.json" under the root address.
  virtual void RestGet(const std::string& restPath, std::function<void(ReadResult)> done) = 0;

  // Main thread: runs the completions that have arrived, in arrival order.
  virtual void DispatchCompletions();

 protected:
  // Any thread: queues a completion for the main thread.
  void Deliver(std::function<void()> completion);
  // "/BlacklistedVersions.json" -> "BlacklistedVersions"; nothing without the ".json" suffix.
  static std::optional<std::string> PathOfRestAddress(const std::string& restPath);

 private:
  std::mutex m_mutex;
  std::vector<std::function<void()>> m_arrived;  // guarded by m_mutex
  // Set (release) after a completion is queued; the main thread checks it (acquire) every frame
  // and takes the lock only when something arrived.
  std::atomic<bool> m_hasArrived{false};
};

// A location in the hosted database, for game code: `root.Child("Players").Child(id)`.
class DatabaseReference {
 public:
  DatabaseReference() = default;
  DatabaseReference(std::shared_ptr<HostedDatabase> database, std::string path)
      : m_database(std::move(database)), m_path(std::move(path)) {}

  // Appends one or more segments ("DailyChallengesData/2024-3-7"); checked when used.
  DatabaseReference Child(const std::string& relativePath) const;
  const std::string& path() const { return m_path; }
  bool valid() const { return m_database != nullptr; }

  void GetValue(std::function<void(ReadResult)> done) const;
  void GetLastOrderedByChild(const std::string& child, int limit,
                             std::function<void(ChildrenResult)> done) const;
  void SetRawJsonValue(const std::string& json, std::function<void(WriteResult)> done = {}) const;
  void RunTransaction(TransactionUpdate update,
                      std::function<void(TransactionResult)> done = {}) const;

 private:
  std::shared_ptr<HostedDatabase> m_database;
  std::string m_path;
};

}  // namespace engine
