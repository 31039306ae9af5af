// The SQLite engine of the server: a pool of connections to one file in WAL mode, so reads run
// side by side and writers queue in SQLite's lock (across processes too).
#include <mutex>
#include <set>

#include "platform/online/store/SqliteTree.h"
#include "platform/online/store/TreeLeaves.h"
#include "server/StoreBackend.h"

namespace server {

namespace {
using engine::SqliteTree;

// WITHOUT ROWID stores the rows in the primary key's own tree, so an entry has at most one row and
// is found by (board, id) directly. There is no IF NOT EXISTS, because CreateScoreIndex takes the
// table's absence as the sign that the index must still be filled.
constexpr const char* kCreateScores =
    "CREATE TABLE scores (board TEXT NOT NULL, id TEXT NOT NULL, score INTEGER NOT NULL, "
    "PRIMARY KEY (board, id)) WITHOUT ROWID";
// The column order lets TopEntries walk a board's scores from the high end, ties by id, and stop
// after `limit` rows.
constexpr const char* kIndexScores = "CREATE INDEX scores_by_score ON scores (board, score, id)";
constexpr const char* kCreateVersions =
    "CREATE TABLE IF NOT EXISTS board_versions (board TEXT PRIMARY KEY, version INTEGER NOT "
    "NULL) WITHOUT ROWID";
// Lets BumpVersion find the highest version with one look-up at the end of the index instead of a
// scan of the boards.
constexpr const char* kIndexVersions =
    "CREATE INDEX IF NOT EXISTS board_versions_by_version ON board_versions (version)";

// Writers run one at a time (SQLite's write lock), so one above the highest version so far is
// a version never used before.
void BumpVersion(SqliteTree& tree, const std::string& board) {
  // The maximum is taken over the whole table, not this board: with versions 4 and 7 stored,
  // bumping the board at 4 gives it 8. COALESCE makes the first version 1, which keeps 0 for a
  // board without a row.
  tree.Query(
      "INSERT INTO board_versions (board, version) VALUES (?1, (SELECT COALESCE(MAX(version), 0) "
      "+ 1 FROM board_versions)) ON CONFLICT (board) DO UPDATE SET version = excluded.version",
      {board});
}

void BumpVersions(SqliteTree& tree, const ScoreChange& change) {
  if (change.scope == ScoreChange::Scope::None) return;
  if (change.scope != ScoreChange::Scope::All) return BumpVersion(tree, change.board);
  // A write of the whole tree also touches boards it removes, so those that already have a version
  // are joined with those in the new rows. The set keeps a board found in both from being bumped
  // twice.
  std::set<std::string> boards;
  for (const auto& row : tree.Query("SELECT board FROM board_versions")) boards.insert(row[0]);
  for (const auto& row : change.rows) boards.insert(row.board);
  for (const std::string& board : boards) BumpVersion(tree, board);
}

// Clears what the write covers, then inserts the new rows, then moves the versions on. It opens no
// transaction itself: the caller must hold one, or a reader could see a board emptied but not yet
// refilled.
void ApplyScores(SqliteTree& tree, const ScoreChange& change) {
  switch (change.scope) {
    case ScoreChange::Scope::None:
      return;
    case ScoreChange::Scope::All:
      tree.Query("DELETE FROM scores");
      break;
    case ScoreChange::Scope::Board:
      tree.Query("DELETE FROM scores WHERE board = ?1", {change.board});
      break;
    case ScoreChange::Scope::Entry:
      // Without rows the entry was removed or has no integer "highscore", so its old row must go,
      // or TopEntries would still rank it.
      if (!change.rows.empty()) break;  // the insert below replaces the entry's row
      tree.Query("DELETE FROM scores WHERE board = ?1 AND id = ?2", {change.board, change.id});
      break;
  }
  // Parameters are passed as strings, and the cast stores the score as a number, so 1000 ranks
  // above 999, which it would not as text.
  for (const auto& row : change.rows)
    tree.Query(
        "INSERT OR REPLACE INTO scores (board, id, score) VALUES (?1, ?2, CAST(?3 AS INTEGER))",
        {row.board, row.id, std::to_string(row.score)});
  BumpVersions(tree, change);
}

// Files written before the index existed get it filled from their entries, once; the boards'
// versions start there.
void CreateScoreIndex(SqliteTree& tree) {
  // IMMEDIATE takes the write lock before the table is looked for, so two processes opening the
  // same file cannot both find it missing and both create it.
  tree.Query("BEGIN IMMEDIATE");
  try {
    tree.Query(kCreateVersions);
    tree.Query(kIndexVersions);
    if (tree.Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'scores'")
            .empty()) {
      tree.Query(kCreateScores);
      tree.Query(kIndexScores);
      const auto boards = *engine::DatabasePath::Parse("Highscores");
      // A one-segment path gives scope All, so each board under "Highscores" with a valid entry is
      // indexed and gets its first version.
      ApplyScores(tree, ScoreChangeOf(boards, tree.Get(boards)));
    }
    tree.Query("COMMIT");
  } catch (...) {
    // The connection goes back to the pool when the caller's lease ends, so it must not keep an
    // open transaction.
    tree.Query("ROLLBACK");
    throw;
  }
}

class SqliteBackend : public StoreBackend {
 public:
  explicit SqliteBackend(const std::string& file) : m_file(file) {
    // The pool's members are already constructed when this body runs, so a lease can be taken
    // here; the connection then stays in the pool for the first call.
    Lease tree(*this);
    CreateScoreIndex(*tree);
  }

  // The temporary lease lives until the end of the full expression, so the result is complete
  // before another thread can take the connection. The other one-line calls rely on the same.
  nlohmann::json Get(const engine::DatabasePath& path) override { return Lease(*this)->Get(path); }

  Children OrderedChildren(const engine::DatabasePath& path, const std::string& child,
                           size_t limit) override {
    return Lease(*this)->OrderedChildren(path, child, limit);
  }

  // The inner query picks the highest scores and the outer one turns them round: 10, 20 and 30
  // with a limit of 2 give 20, then 30. The character after '/' is '0', so for id "abc" the range
  // from ".../abc/" to ".../abc0" holds exactly the leaves below that entry and not those of
  // "abcd". Sorting by id before path keeps an entry's leaves together, as AssembleEntries needs.
  Children TopEntries(const std::string& board, size_t limit) override {
    const std::string prefix = "/Highscores/" + board + "/";
    const std::string sql =
        "SELECT s.id, n.path, n.value FROM (SELECT id, score FROM scores WHERE board = ?1 "
        "ORDER BY score DESC, id DESC LIMIT " +
        std::to_string(limit) +
        ") AS s JOIN nodes AS n ON n.path > ?2 || s.id || '/' AND n.path < ?2 || s.id || '0' "
        "ORDER BY s.score, s.id, n.path";
    return AssembleEntries(Lease(*this)->Query(sql.c_str(), {board, prefix}), prefix);
  }

  int64_t BoardVersion(const std::string& board) override {
    const auto rows =
        Lease(*this)->Query("SELECT version FROM board_versions WHERE board = ?1", {board});
    return rows.empty() ? 0 : std::stoll(rows[0][0]);
  }

  bool Transaction(const engine::DatabasePath& path, const Update& update) override {
    // One lease serves the whole transaction: measuring, deciding and indexing must use the
    // connection that holds it, as another one would not see its uncommitted changes.
    Lease tree(*this);
    const StoredBytes storedBytes = [&](const engine::DatabasePath& p) {
      return tree->StoredBytes(p);
    };
    return tree
        ->Transaction(path,
                      [&](const nlohmann::json& current) {
                        std::optional<nlohmann::json> next = update(current, storedBytes);
                        // Runs inside the transaction's callback, so index and versions are
                        // written in the same transaction as the node. When `update` declines,
                        // neither is touched.
                        if (next) ApplyScores(*tree, ScoreChangeOf(path, *next));
                        return next;
                      })
        .has_value();
  }

  std::vector<std::string> ChildKeys(const engine::DatabasePath& path) override {
    return Lease(*this)->ChildKeys(path);
  }
  std::optional<std::string> Meta(const std::string& key) override {
    return Lease(*this)->Meta(key);
  }
  void SetMeta(const std::string& key, const std::string& value) override {
    Lease(*this)->SetMeta(key, value);
  }

 private:
  // A connection of the pool for the duration of one call.
  class Lease {
   public:
    explicit Lease(SqliteBackend& backend) : m_backend(backend), m_tree(backend.Take()) {}
    ~Lease() { m_backend.Give(std::move(m_tree)); }
    // A copy would give the same connection back twice.
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqliteTree& operator*() { return *m_tree; }
    SqliteTree* operator->() { return m_tree.get(); }

   private:
    SqliteBackend& m_backend;
    std::unique_ptr<SqliteTree> m_tree;
  };

  // Reuses the connection given back last, or opens one when none is idle. Opening happens outside
  // the lock, so it holds up no other call. The pool thus grows to the largest number of leases
  // held at once and does not shrink.
  std::unique_ptr<SqliteTree> Take() {
    {
      std::lock_guard<std::mutex> lock(m_poolMutex);
      if (!m_idle.empty()) {
        auto tree = std::move(m_idle.back());
        m_idle.pop_back();
        return tree;
      }
    }
    return std::make_unique<SqliteTree>(m_file);
  }
  void Give(std::unique_ptr<SqliteTree> tree) {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_idle.push_back(std::move(tree));
  }

  std::string m_file;
  std::mutex m_poolMutex;
  std::vector<std::unique_ptr<SqliteTree>> m_idle;  // guarded by m_poolMutex
};
}  // namespace

std::unique_ptr<StoreBackend> OpenSqliteBackend(const std::string& file) {
  return std::make_unique<SqliteBackend>(file);
}

}  // namespace server
