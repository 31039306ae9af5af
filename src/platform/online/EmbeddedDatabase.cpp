#include "platform/online/EmbeddedDatabase.h"

#include <openssl/rand.h>

#include "platform/online/SqliteTree.h"
#include "platform/online/TreeRequests.h"

namespace engine {

namespace {
constexpr const char* kIdentityKey = "anonymousUserId";

// 28 characters of [A-Za-z0-9] from the system's secure random source.
std::string NewUserId() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[28];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw DatabaseError("no random source");
  std::string id;
  for (unsigned char b : bytes) id += kChars[b % 62];
  return id;
}
}  // namespace

EmbeddedDatabase::EmbeddedDatabase(std::filesystem::path file)
    : m_file(std::move(file)), m_worker([this] { Run(); }) {}

EmbeddedDatabase::~EmbeddedDatabase() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  m_worker.join();
}

void EmbeddedDatabase::Enqueue(Job job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void EmbeddedDatabase::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void EmbeddedDatabase::Run() {
  std::unique_ptr<SqliteTree> tree;
  try {
    tree = std::make_unique<SqliteTree>(m_file);
  } catch (const std::exception& e) {
    m_openError = e.what();
  }
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return;  // stopping, and everything queued has run
      job = std::move(m_jobs.front());
      m_jobs.pop_front();
      m_busy = true;
    }
    job(tree.get());
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_busy = false;
    }
    m_idle.notify_all();
  }
}

void EmbeddedDatabase::SignInAnonymously(std::function<void(SignInResult)> done) {
  Request<SignInResult>(std::move(done), [](SqliteTree& tree) {
    SignInResult result;
    try {
      auto id = tree.Meta(kIdentityKey);
      if (!id) {
        id = NewUserId();
        tree.SetMeta(kIdentityKey, *id);
      }
      result.user.userId = *id;
    } catch (const std::exception& e) {
      result.error = e.what();
    }
    return result;
  });
}

void EmbeddedDatabase::Get(const std::string& path, std::function<void(ReadResult)> done) {
  Request<ReadResult>(std::move(done),
                      [path](SqliteTree& tree) { return treerequests::Read(tree, path); });
}

void EmbeddedDatabase::GetOrderedByChild(const std::string& path, const std::string& orderByChild,
                                         int limitToLast,
                                         std::function<void(ChildrenResult)> done) {
  Request<ChildrenResult>(std::move(done), [=](SqliteTree& tree) {
    return treerequests::ReadOrdered(tree, path, orderByChild, limitToLast);
  });
}

void EmbeddedDatabase::Set(const std::string& path, const std::string& json,
                           std::function<void(WriteResult)> done) {
  Request<WriteResult>(std::move(done),
                       [=](SqliteTree& tree) { return treerequests::Write(tree, path, json); });
}

void EmbeddedDatabase::RunTransaction(const std::string& path, TransactionUpdate update,
                                      std::function<void(TransactionResult)> done) {
  Request<TransactionResult>(std::move(done), [path, update = std::move(update)](SqliteTree& tree) {
    return treerequests::Transact(tree, path, update);
  });
}

void EmbeddedDatabase::RestGet(const std::string& restPath, std::function<void(ReadResult)> done) {
  const auto path = PathOfRestAddress(restPath);
  Request<ReadResult>(std::move(done), [path, restPath](SqliteTree& tree) {
    if (!path) return ReadResult{"not a REST address: '" + restPath + "'", std::nullopt};
    return treerequests::Read(tree, *path);
  });
}

}  // namespace engine
