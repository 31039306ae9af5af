// The PostgreSQL engine of the server: the same leaves, accounts and score index as the SQLite
// engine, for several server processes on one database. Writers of a subtree serialise on
// transaction-scoped advisory locks, so a read-decide-write (an ETag write) holds across
// processes; reads take no locks.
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
    "CREATE INDEX IF NOT EXISTS scores_by_score ON scores (board, score, id);";
constexpr size_t kLeavesPerInsert = 1000;
// The advisory lock that serialises creating the schema.
constexpr long long kSchemaLock = 0x5173656e73;

// Writers of a node take a shared lock on each of its ancestors and an exclusive one on the
// node, so that two writes wait for each other exactly when one's subtree holds the other's;
// writes below a player's node lock the whole player node, whose size the quota checks. One
// statement takes the locks in order, from the top.
void LockFor(pqxx::work& work, const DatabasePath& path) {
  const auto& segments = path.segments();
  const bool player = segments.size() > 2 && segments[0] == "Players";
  const size_t depth = player ? 2 : segments.size();
  std::string sql = "SELECT ";
  std::vector<std::string> prefixes;
  std::string prefix = "tree:";
  for (size_t level = 0; level <= depth; ++level) {
    prefixes.push_back(prefix);
    if (level > 0) sql += ", ";
    sql += level == depth ? "pg_advisory_xact_lock" : "pg_advisory_xact_lock_shared";
    sql += "(hashtextextended($" + std::to_string(level + 1) + ", 0))";
    if (level < segments.size()) prefix += "/" + segments[level];
  }
  work.exec_params(sql, pqxx::prepare::make_dynamic_params(prefixes));
}

// "$first, $first+1, ..." for `count` parameters, grouped `perGroup` to a parenthesis when
// that is above 1.
std::string Placeholders(size_t count, size_t perGroup = 1) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    const bool opens = perGroup > 1 && i % perGroup == 0;
    const bool closes = perGroup > 1 && i % perGroup == perGroup - 1;
    if (i > 0) out += ", ";
    if (opens) out += "(";
    out += "$" + std::to_string(i + 1);
    if (closes) out += ")";
  }
  return out;
}

template <typename Transaction>
nlohmann::json GetIn(Transaction& work, const DatabasePath& path) {
  const std::string base = path.Encoded();
  const pqxx::result rows = work.exec_params(
      "SELECT path, value FROM nodes WHERE path = $1 OR (path > $2 AND path < $3) ORDER BY path",
      base, base + "/", RangeEnd(base));
  engine::treeleaves::Assembler node(base);
  for (const auto& row : rows) node.Add(row[0].c_str(), row[1].c_str());
  return node.Finish();
}

size_t StoredBytesIn(pqxx::work& work, const DatabasePath& path) {
  const std::string base = path.Encoded();
  const pqxx::result rows = work.exec_params(
      "SELECT COALESCE(SUM(OCTET_LENGTH(path) + OCTET_LENGTH(value)), 0) FROM nodes "
      "WHERE path = $1 OR (path > $2 AND path < $3)",
      base, base + "/", RangeEnd(base));
  return rows[0][0].as<size_t>();
}

void SetIn(pqxx::work& work, const DatabasePath& path, const nlohmann::json& value) {
  std::string error;
  if (!path.CanHold(value, &error))
    throw DatabaseError("cannot write " + path.ToString() + ": " + error);
  const std::string base = path.Encoded();
  work.exec_params("DELETE FROM nodes WHERE path = $1 OR (path > $2 AND path < $3)", base,
                   base + "/", RangeEnd(base));
  // A leaf above the node would hide it: a write below a value replaces that value.
  std::vector<std::string> ancestors;
  std::string ancestor;
  for (size_t i = 0; i + 1 < path.segments().size(); ++i) {
    ancestor += "/" + path.segments()[i];
    ancestors.push_back(ancestor);
  }
  if (!ancestors.empty())
    work.exec_params("DELETE FROM nodes WHERE path IN (" + Placeholders(ancestors.size()) + ")",
                     pqxx::prepare::make_dynamic_params(ancestors));
  // The leaves a batch to a statement (pairs of parameters, well below PostgreSQL's limit).
  std::vector<std::string> leaves;
  const auto insert = [&] {
    if (leaves.empty()) return;
    work.exec_params("INSERT INTO nodes (path, value) VALUES " + Placeholders(leaves.size(), 2),
                     pqxx::prepare::make_dynamic_params(leaves));
    leaves.clear();
  };
  engine::treeleaves::ForEachLeaf(base, value,
                                  [&](const std::string& leaf, const std::string& json) {
                                    leaves.push_back(leaf);
                                    leaves.push_back(json);
                                    if (leaves.size() >= 2 * kLeavesPerInsert) insert();
                                  });
  insert();
}

void ApplyScores(pqxx::work& work, const ScoreChange& change) {
  switch (change.scope) {
    case ScoreChange::Scope::None:
      return;
    case ScoreChange::Scope::All:
      work.exec("DELETE FROM scores");
      break;
    case ScoreChange::Scope::Board:
      work.exec_params("DELETE FROM scores WHERE board = $1", change.board);
      break;
    case ScoreChange::Scope::Entry:
      if (!change.rows.empty()) break;  // the upsert below replaces the entry's row
      work.exec_params("DELETE FROM scores WHERE board = $1 AND id = $2", change.board, change.id);
      break;
  }
  for (const auto& row : change.rows)
    work.exec_params(
        "INSERT INTO scores (board, id, score) VALUES ($1, $2, $3) ON CONFLICT (board, id) DO "
        "UPDATE SET score = EXCLUDED.score",
        row.board, row.id, row.score);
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
    const pqxx::result rows = work.exec_params(
        "SELECT s.id, n.path, n.value FROM (SELECT id, score FROM scores WHERE board = $1 "
        "ORDER BY score DESC, id DESC LIMIT $3) AS s JOIN nodes AS n ON n.path > $2 || s.id || "
        "'/' AND n.path < $2 || s.id || '0' ORDER BY s.score, s.id, n.path",
        board, prefix, static_cast<long long>(limit));
    std::vector<std::vector<std::string>> texts;
    for (const auto& row : rows) texts.push_back({row[0].c_str(), row[1].c_str(), row[2].c_str()});
    return AssembleEntries(texts, prefix);
  }

  bool Transaction(const DatabasePath& path, const Update& update) override {
    Lease connection(*this);
    pqxx::work work(*connection);
    LockFor(work, path);
    const StoredBytes storedBytes = [&](const DatabasePath& p) { return StoredBytesIn(work, p); };
    const std::optional<nlohmann::json> next = update(GetIn(work, path), storedBytes);
    if (!next) {
      work.abort();
      return false;
    }
    SetIn(work, path, *next);
    ApplyScores(work, ScoreChangeOf(path, *next));
    work.commit();
    return true;
  }

  std::vector<std::string> ChildKeys(const DatabasePath& path) override {
    const std::string prefix = path.Encoded() + "/";
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    std::vector<std::string> keys;
    std::string after = prefix;
    while (true) {
      const pqxx::result rows = work.exec_params(
          "SELECT path FROM nodes WHERE path > $1 AND path < $2 ORDER BY path LIMIT 1", after,
          RangeEnd(path.Encoded()));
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
    const pqxx::result rows = work.exec_params("SELECT value FROM meta WHERE key = $1", key);
    if (rows.empty()) return std::nullopt;
    return std::string(rows[0][0].c_str());
  }

  void SetMeta(const std::string& key, const std::string& value) override {
    Lease connection(*this);
    pqxx::nontransaction work(*connection);
    work.exec_params(
        "INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = "
        "EXCLUDED.value",
        key, value);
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
      return std::make_unique<pqxx::connection>(m_address);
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
