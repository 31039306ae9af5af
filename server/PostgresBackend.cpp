// The PostgreSQL engine of the server: the same leaves, accounts and score index as the SQLite
// engine, for several server processes on one database. Writers of a subtree serialise on
// transaction-scoped advisory locks, so a read-decide-write (an ETag write) holds across
// processes; reads take no locks.
#include <map>
#include <mutex>

#include <pqxx/pqxx>

#include "platform/online/store/SqliteTree.h"
#include "platform/online/store/TreeLeaves.h"
#include "server/StoreBackend.h"

namespace server {

namespace {
using engine::DatabaseError;
using engine::DatabasePath;
using engine::treeleaves::RangeEnd;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS nodes (path TEXT COLLATE \"C\" PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (board TEXT COLLATE \"C\" NOT NULL, id TEXT COLLATE \"C\" "
    "NOT NULL, score BIGINT NOT NULL, PRIMARY KEY (board, id));"
    "CREATE INDEX IF NOT EXISTS scores_by_score ON scores (board, score, id);"
    "CREATE SEQUENCE IF NOT EXISTS board_writes;";
// The advisory lock that serialises creating the schema.
constexpr long long kSchemaLock = 0x5173656e73;

// Every statement is prepared once per connection (on its first use), so a request costs
// PostgreSQL no parsing or planning, and each step of a write is one statement.
constexpr const char* kGet =
    "SELECT path, value FROM nodes WHERE path = $1 OR (path > $2 AND path < $3) ORDER BY path";
constexpr const char* kStoredBytes =
    "SELECT COALESCE(SUM(OCTET_LENGTH(path) + OCTET_LENGTH(value)), 0) FROM nodes "
    "WHERE path = $1 OR (path > $2 AND path < $3)";
constexpr const char* kTopEntries =
    "SELECT s.id, n.path, n.value FROM (SELECT id, score FROM scores WHERE board = $1 "
    "ORDER BY score DESC, id DESC LIMIT $3) AS s JOIN nodes AS n ON n.path > $2 || s.id || "
    "'/' AND n.path < $2 || s.id || '0' ORDER BY s.score, s.id, n.path";
// The boards' version is the count of finished writes to any board: a sequence, drawn after
// each such write has committed. Drawing holds no lock until a commit, so writers of one board
// never queue on it; it never goes back, not even after a crash.
constexpr const char* kBoardVersion =
    "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM board_writes";
constexpr const char* kNextChild =
    "SELECT path FROM nodes WHERE path > $1 AND path < $2 ORDER BY path LIMIT 1";
constexpr const char* kMeta = "SELECT value FROM meta WHERE key = $1";
constexpr const char* kSetMeta =
    "INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = "
    "EXCLUDED.value";

// Replacing a node: its leaves that the new value does not have go, as do the leaves of its
// ancestors (a leaf above the node would hide it); the new leaves are written over the old.
// $1..$3 the node's key range, $4 the ancestors, $5 and $6 the new leaves' paths and values.
constexpr const char* kWriteNode =
    "WITH leaves AS (SELECT * FROM unnest($5::text[], $6::text[]) AS l (path, value)), "
    "removed AS (DELETE FROM nodes AS n WHERE (n.path = $1 OR (n.path > $2 AND n.path < $3) OR "
    "n.path = ANY ($4::text[])) AND NOT EXISTS (SELECT 1 FROM leaves AS l WHERE l.path = "
    "n.path)), "
    "written AS (INSERT INTO nodes (path, value) SELECT path, value FROM leaves ON CONFLICT "
    "(path) DO UPDATE SET value = EXCLUDED.value)";
// With a write under "Highscores", the same statement keeps the score index: the cleared
// entries without a new row go, and the new rows ($7..$9) are written over the old.
std::string WriteWithScores(const std::string& cleared) {
  return std::string(kWriteNode) +
         ", rows AS (SELECT * FROM unnest($7::text[], $8::text[], $9::bigint[]) AS r (board, id, "
         "score)), "
         "cleared AS (DELETE FROM scores AS s WHERE " +
         cleared +
         " AND NOT EXISTS (SELECT 1 FROM rows AS r WHERE r.board = s.board AND r.id = s.id)), "
         "scored AS (INSERT INTO scores (board, id, score) SELECT board, id, score FROM rows ON "
         "CONFLICT (board, id) DO UPDATE SET score = EXCLUDED.score) "
         "SELECT 1";
}
const std::map<ScoreChange::Scope, std::string>& WriteStatements() {
  static const std::map<ScoreChange::Scope, std::string> statements = {
      {ScoreChange::Scope::None, std::string(kWriteNode) + " SELECT 1"},
      {ScoreChange::Scope::Entry, WriteWithScores("s.board = $10 AND s.id = $11")},
      {ScoreChange::Scope::Board, WriteWithScores("s.board = $10")},
      {ScoreChange::Scope::All, WriteWithScores("TRUE")},
  };
  return statements;
}
std::string WriteStatementName(ScoreChange::Scope scope) {
  return "write" + std::to_string(static_cast<int>(scope));
}

// Writers of a node take a shared lock on each of its ancestors and an exclusive one on the
// node, so that two writes wait for each other exactly when one's subtree holds the other's;
// writes below a player's node lock the whole player node, whose size the quota checks. One
// statement takes the locks in order, from the top; there is one per number of levels.
std::string LockStatement(size_t levels) {
  std::string sql = "SELECT ";
  for (size_t level = 0; level < levels; ++level) {
    if (level > 0) sql += ", ";
    sql += level + 1 == levels ? "pg_advisory_xact_lock" : "pg_advisory_xact_lock_shared";
    sql += "(hashtextextended($" + std::to_string(level + 1) + ", 0))";
  }
  return sql;
}
std::string LockStatementName(size_t levels) { return "lock" + std::to_string(levels); }

void PrepareStatements(pqxx::connection& connection) {
  connection.prepare("get", kGet);
  connection.prepare("stored_bytes", kStoredBytes);
  connection.prepare("top_entries", kTopEntries);
  connection.prepare("board_version", kBoardVersion);
  connection.prepare("next_child", kNextChild);
  connection.prepare("meta", kMeta);
  connection.prepare("set_meta", kSetMeta);
  for (const auto& [scope, sql] : WriteStatements())
    connection.prepare(WriteStatementName(scope), sql);
  for (size_t levels = 1; levels <= DatabasePath::kMaxDepth + 1; ++levels)
    connection.prepare(LockStatementName(levels), LockStatement(levels));
}

void LockFor(pqxx::transaction_base& work, const DatabasePath& path) {
  const auto& segments = path.segments();
  const bool player = segments.size() > 2 && segments[0] == "Players";
  const size_t depth = player ? 2 : segments.size();
  std::vector<std::string> prefixes;
  std::string prefix = "tree:";
  for (size_t level = 0; level <= depth; ++level) {
    prefixes.push_back(prefix);
    if (level < segments.size()) prefix += "/" + segments[level];
  }
  work.exec_prepared(LockStatementName(prefixes.size()),
                     pqxx::prepare::make_dynamic_params(prefixes));
}

// A PostgreSQL array literal of texts: each element quoted, with its quotes and backslashes
// escaped, so that any text arrives as it is.
std::string TextArray(const std::vector<std::string>& texts) {
  std::string out = "{";
  for (const std::string& text : texts) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

// The node's value; `storedBytes`, when given, gets what its leaves take in storage.
nlohmann::json GetIn(pqxx::transaction_base& work, const DatabasePath& path,
                     size_t* storedBytes = nullptr) {
  const std::string base = path.Encoded();
  const pqxx::result rows = work.exec_prepared("get", base, base + "/", RangeEnd(base));
  engine::treeleaves::Assembler node(base);
  size_t bytes = 0;
  for (const auto& row : rows) {
    node.Add(row[0].c_str(), row[1].c_str());
    bytes += row[0].size() + row[1].size();
  }
  if (storedBytes) *storedBytes = bytes;
  return node.Finish();
}

size_t StoredBytesIn(pqxx::transaction_base& work, const DatabasePath& path) {
  const std::string base = path.Encoded();
  const pqxx::result rows = work.exec_prepared("stored_bytes", base, base + "/", RangeEnd(base));
  return rows[0][0].as<size_t>();
}

// Replaces the node with `value` and keeps the score index, in one statement. True when the
// write touched a board.
bool WriteIn(pqxx::transaction_base& work, const DatabasePath& path, const nlohmann::json& value) {
  std::string error;
  if (!path.CanHold(value, &error))
    throw DatabaseError("cannot write " + path.ToString() + ": " + error);
  const std::string base = path.Encoded();
  std::vector<std::string> ancestors;
  std::string ancestor;
  for (size_t i = 0; i + 1 < path.segments().size(); ++i) {
    ancestor += "/" + path.segments()[i];
    ancestors.push_back(ancestor);
  }
  std::vector<std::string> leafPaths, leafValues;
  engine::treeleaves::ForEachLeaf(base, value,
                                  [&](const std::string& leaf, const std::string& json) {
                                    leafPaths.push_back(leaf);
                                    leafValues.push_back(json);
                                  });
  std::vector<std::string> params = {base,
                                     base + "/",
                                     RangeEnd(base),
                                     TextArray(ancestors),
                                     TextArray(leafPaths),
                                     TextArray(leafValues)};
  const ScoreChange change = ScoreChangeOf(path, value);
  if (change.scope != ScoreChange::Scope::None) {
    std::vector<std::string> boards, ids, scores;
    for (const auto& row : change.rows) {
      boards.push_back(row.board);
      ids.push_back(row.id);
      scores.push_back(std::to_string(row.score));
    }
    params.push_back(TextArray(boards));
    params.push_back(TextArray(ids));
    params.push_back(TextArray(scores));
    if (change.scope != ScoreChange::Scope::All) params.push_back(change.board);
    if (change.scope == ScoreChange::Scope::Entry) params.push_back(change.id);
  }
  work.exec_prepared(WriteStatementName(change.scope), pqxx::prepare::make_dynamic_params(params));
  return change.scope != ScoreChange::Scope::None;
}

// Ends a failed transaction; a connection that cannot is closed, so the pool lets it go. A
// broken one is left as it is: a statement now would open a new connection, outside the
// transaction.
void RollBack(pqxx::nontransaction& session, pqxx::connection& connection) {
  if (!connection.is_open()) return;
  try {
    session.exec("ROLLBACK");
  } catch (const std::exception&) {
    connection.disconnect();
  }
}

class PostgresBackend : public StoreBackend {
 public:
  explicit PostgresBackend(const std::string& address) : m_address(address) {
    Lease connection(*this);
    pqxx::work work(*connection);
    work.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLock);
    work.exec(kSchema);
    work.commit();
  }

  nlohmann::json Get(const DatabasePath& path) override {
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    return GetIn(work, path);
  }

  Children OrderedChildren(const DatabasePath& path, const std::string& child,
                           size_t limit) override {
    return engine::treeleaves::OrderedChildren(Get(path), child, limit);
  }

  Children TopEntries(const std::string& board, size_t limit) override {
    const std::string prefix = "/Highscores/" + board + "/";
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    const pqxx::result rows =
        work.exec_prepared("top_entries", board, prefix, static_cast<long long>(limit));
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : rows) texts.push_back({row[0].c_str(), row[1].c_str(), row[2].c_str()});
    return AssembleEntries(texts, prefix);
  }

  int64_t BoardVersion(const std::string&) override {
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    return work.exec_prepared("board_version")[0][0].as<int64_t>();
  }

  // The transaction is opened and closed by statements of its own, so that the version's move
  // after a write's commit travels with the COMMIT, in one message.
  bool Transaction(const DatabasePath& path, const Update& update) override {
    Lease connection(*this);
    pqxx::nontransaction session(*connection);
    session.exec("BEGIN");
    try {
      LockFor(session, path);
      size_t nodeBytes = 0;
      const nlohmann::json current = GetIn(session, path, &nodeBytes);
      // The node's own size is known from reading it; only its ancestors' are asked for.
      const StoredBytes storedBytes = [&](const DatabasePath& p) {
        return p.Encoded() == path.Encoded() ? nodeBytes : StoredBytesIn(session, p);
      };
      const std::optional<nlohmann::json> next = update(current, storedBytes);
      if (!next) {
        session.exec("ROLLBACK");
        return false;
      }
      const bool touchedBoard = WriteIn(session, path, *next);
      // Only once the write is visible to every reader may the version move on: a reader that
      // sees the new version reads the new entries. The write is answered after this.
      session.exec(touchedBoard ? "COMMIT; SELECT nextval('board_writes')" : "COMMIT");
      return true;
    } catch (...) {
      RollBack(session, *connection);
      throw;
    }
  }

  std::vector<std::string> ChildKeys(const DatabasePath& path) override {
    const std::string prefix = path.Encoded() + "/";
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    std::vector<std::string> keys;
    std::string after = prefix;
    while (true) {
      const pqxx::result rows = work.exec_prepared("next_child", after, RangeEnd(path.Encoded()));
      if (rows.empty()) return keys;
      const std::string leaf = rows[0][0].c_str();
      const size_t slash = leaf.find('/', prefix.size());
      keys.push_back(leaf.substr(prefix.size(), slash - prefix.size()));
      after = prefix + keys.back() + "0";  // past every leaf of that child
    }
  }

  std::optional<std::string> Meta(const std::string& key) override {
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    const pqxx::result rows = work.exec_prepared("meta", key);
    if (rows.empty()) return std::nullopt;
    return std::string(rows[0][0].c_str());
  }

  void SetMeta(const std::string& key, const std::string& value) override {
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    work.exec_prepared("set_meta", key, value);
  }

 private:
  // A connection of the pool for the duration of one call; a broken one is not given back.
  class Lease {
   public:
    explicit Lease(PostgresBackend& backend) : m_backend(backend), m_connection(backend.Take()) {}
    ~Lease() {
      if (m_connection->is_open()) m_backend.Give(std::move(m_connection));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& operator*() { return *m_connection; }

   private:
    PostgresBackend& m_backend;
    std::unique_ptr<pqxx::connection> m_connection;
  };

  std::unique_ptr<pqxx::connection> Take() {
    {
      std::lock_guard<std::mutex> lock(m_poolMutex);
      if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
      }
    }
    try {
      auto connection = std::make_unique<pqxx::connection>(m_address);
      PrepareStatements(*connection);
      return connection;
    } catch (const std::exception& e) {
      // The message may quote the address, which may hold a password: it is not passed on.
      throw DatabaseError("cannot connect to PostgreSQL");
    }
  }
  void Give(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard<std::mutex> lock(m_poolMutex);
    m_idle.push_back(std::move(connection));
  }

  std::string m_address;
  std::mutex m_poolMutex;
  std::vector<std::unique_ptr<pqxx::connection>> m_idle;  // guarded by m_poolMutex
};
}  // namespace

std::unique_ptr<StoreBackend> OpenPostgresBackend(const std::string& address) {
  return std::make_unique<PostgresBackend>(address);
}

}  // namespace server
