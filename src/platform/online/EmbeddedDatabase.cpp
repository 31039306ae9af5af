/*
 * Answers database calls from a local SQLite file, with all work on the tree done as jobs of one
 * worker. The constructor starts Run, which makes the file private, opens the tree and then runs
 * the jobs; the public methods only wrap their arguments in a Request and return the outcome
 * through the callback. The path and value rules are left to the treerequests functions, so the
 * methods here stay thin.
 */
#include "platform/online/EmbeddedDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include "platform/online/store/SqliteTree.h"
#include "platform/online/TreeRequests.h"

namespace engine {

namespace {
constexpr const char* kIdentityKey = "anonymousUserId";

// 28 characters of [A-Za-z0-9] from the system's secure random source.
std::string NewUserId() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[28];
  // RAND_bytes returns 1 only on success; on failure no id is made, and the exception becomes the
  // sign-in's error.
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw DatabaseError("no random source");
  std::string id;
  // The remainder keeps the index within the 62 characters: byte 61 gives '9' and byte 62 starts
  // again at 'A'.
  for (unsigned char b : bytes) id += kChars[b % 62];
  return id;
}
// The store holds the player's identity and a copy of the saves: readable by its owner only,
// also when an earlier version created it for everyone to read. SQLite creates its journal
// files with the database file's permissions.
void KeepPrivate(const std::filesystem::path& file) {
  // SQLite's name for a database in memory, which has no file to protect.
  if (file == ":memory:") return;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // Must come before SQLite opens the file, so that it is already private by then. The mode given
  // here applies only to a newly created file; the fchmod below covers one that exists.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::close(fd);
  }
  // Journals left from an earlier run keep their old permissions unless changed here. Those that
  // do not exist make chmod fail, which is ignored.
  for (const char* journal : {"-wal", "-shm", "-journal"})
    ::chmod((file.string() + journal).c_str(), S_IRUSR | S_IWUSR);
}
}  // namespace

EmbeddedDatabase::EmbeddedDatabase(std::filesystem::path file) : m_file(std::move(file)) {
  m_worker.Start([this] { Run(); });
}

// Stops the worker while the members that Run uses still exist.
EmbeddedDatabase::~EmbeddedDatabase() { m_worker.Stop(); }

void EmbeddedDatabase::Run() {
  // Local to Run, so the tree is opened, used and closed on the worker.
  std::unique_ptr<SqliteTree> tree;
  try {
    KeepPrivate(m_file);
    tree = std::make_unique<SqliteTree>(m_file);
  } catch (const std::exception& e) {
    // A failed open does not end the worker: the message is kept and jobs still run, with a null
    // tree.
    m_openError = e.what();
  }
  m_worker.RunJobs([&tree](Job& job) { job(tree.get()); });
}

void EmbeddedDatabase::SignInAnonymously(std::function<void(SignInResult)> done) {
  Request<SignInResult>(std::move(done), [](SqliteTree& tree) {
    SignInResult result;
    try {
      auto id = tree.Meta(kIdentityKey);
      // The first sign-in creates and stores the id; later ones find it, so the player stays the
      // same user.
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
  // The path is captured by value, as the job may run after the caller's string is gone.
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
    // A bad address is reported from within the job, so its error reaches the callback the same
    // way as a read's result.
    if (!path) return ReadResult{"not a REST address: '" + restPath + "'", std::nullopt};
    return treerequests::Read(tree, *path);
  });
}

}  // namespace engine
