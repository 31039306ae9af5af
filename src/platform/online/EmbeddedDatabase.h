#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/online/HostedDatabase.h"
#include "platform/online/RequestWorker.h"

namespace engine {

class SqliteTree;

// The default hosted database: the JSON tree in a SQLite file in the data folder, served by one
// worker thread, with a stable anonymous identity for the installation. Everything works
// offline; a server can serve the same file.
class EmbeddedDatabase : public HostedDatabase {
 public:
  explicit EmbeddedDatabase(std::filesystem::path file);
  ~EmbeddedDatabase() override;  // finishes the queued requests, drops undelivered completions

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
  using Job = std::function<void(SqliteTree*)>;  // null when the file could not be opened
  void Enqueue(Job job) { m_worker.Enqueue(std::move(job)); }
  void Run();

  // Runs `work` on the worker and delivers its result to `done` on the main thread.
  template <typename Result, typename Work>
  void Request(std::function<void(Result)> done, Work work) {
    Enqueue([this, done = std::move(done), work = std::move(work)](SqliteTree* tree) mutable {
      Result result;
      if (tree)
        result = work(*tree);
      else
        result.error = "the embedded database is not available: " + m_openError;
      if (done) Deliver([done = std::move(done), result = std::move(result)] { done(result); });
    });
  }

  std::filesystem::path m_file;
  std::string m_openError;      // worker thread only
  RequestWorker<Job> m_worker;  // last: it stops before the members its jobs use go
};

}  // namespace engine
