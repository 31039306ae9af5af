#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/online/store/DatabasePath.h"
#include "platform/online/HostedDatabase.h"
#include "platform/online/RequestWorker.h"

namespace httplib {
class Client;
}

namespace engine {

// How a client's transaction retries: one that loses the race waits a random time between 0
// and a limit that starts at `firstPause` and doubles up to `longestPause` (so that contending
// clients spread out instead of colliding again), and gives up only once the next pause would
// end after `budget`.
struct TransactionRetry {
  std::chrono::milliseconds budget{20000};
  std::chrono::milliseconds firstPause{4};
  std::chrono::milliseconds longestPause{250};
};

// The hosted database as a client of the game's server (sirens-server) at `rootAddress`
// ("http://host:port"). Requests run one after another on a worker thread; completions reach
// the main thread through DispatchCompletions. The anonymous account (user id and bearer token)
// is kept in `credentialsFile`, readable by its owner only. Transactions read the node with its
// tag and write it back only while the tag matches; on a conflict the update function runs
// again on the fresher value, after a pause, until the retry budget is spent.
class HttpHostedDatabase : public HostedDatabase {
 public:
  HttpHostedDatabase(std::string rootAddress, std::filesystem::path credentialsFile,
                     TransactionRetry retry = {});
  ~HttpHostedDatabase() override;  // finishes the queued requests, drops undelivered completions

  void SignInAnonymously(std::function<void(SignInResult)> done) override;
  void Get(const std::string& path, std::function<void(ReadResult)> done) override;
  void GetOrderedByChild(const std::string& path, const std::string& orderByChild, int limitToLast,
                         std::function<void(ChildrenResult)> done) override;
  void Set(const std::string& path, const std::string& json,
           std::function<void(WriteResult)> done = {}) override;
  void RunTransaction(const std::string& path, TransactionUpdate update,
                      std::function<void(TransactionResult)> done = {}) override;
  void RestGet(const std::string& restPath, std::function<void(ReadResult)> done) override;

  // Blocks until every request queued so far has run (tests, shutdown).
  void WaitUntilIdle() { m_worker.WaitUntilIdle(); }

 private:
  struct Connection;  // the worker's client and account
  using Job = std::function<void(Connection&)>;
  void Enqueue(Job job) { m_worker.Enqueue(std::move(job)); }
  void Run();

  // Runs `work` on the worker and delivers its result to `done` on the main thread.
  template <typename Result, typename Work>
  void Request(std::function<void(Result)> done, Work work) {
    Enqueue([this, done = std::move(done), work = std::move(work)](Connection& connection) mutable {
      Result result = work(connection);
      if (done) Deliver([done = std::move(done), result = std::move(result)] { done(result); });
    });
  }
  // The same for work on a checked path; a bad path completes with an error.
  template <typename Result, typename Work>
  void OnPath(const std::string& path, std::function<void(Result)> done, Work work) {
    Request<Result>(std::move(done), [path, work = std::move(work)](Connection& connection) {
      const auto checked = DatabasePath::Parse(path);
      if (!checked) {
        Result result;
        result.error = "invalid database path '" + path + "'";
        return result;
      }
      return work(connection, *checked);
    });
  }

  std::string m_rootAddress;
  std::filesystem::path m_credentialsFile;
  TransactionRetry m_retry;
  RequestWorker<Job> m_worker;  // last: it stops before the members its jobs use go
};

}  // namespace engine
