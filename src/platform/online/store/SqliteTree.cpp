/*
 * Keeps a JSON tree in an SQLite table of leaves and builds JSON from it again on request. Reads
 * select a node's own row and the key range below it and feed the rows, in path order, to a
 * treeleaves::Assembler; writes delete that same range and insert the new leaves. Set goes through
 * Transaction, so the read, the decision and the write share one write lock. SQL with parameters
 * runs through Statement, which borrows prepared statements from m_statements and puts them back,
 * so a Statement must not outlive its tree.
 */
#include "platform/online/store/SqliteTree.h"

#include <sqlite3.h>

#include "platform/online/store/TreeLeaves.h"

namespace engine {

// A prepared statement with bound parameters. Prepared once per connection and text: it goes
// back to the tree's cache when it goes out of scope (a second use of the same text meanwhile
// prepares one of its own).
class SqliteTree::Statement {
 public:
  Statement(SqliteTree& tree, const char* sql) : m_tree(tree), m_db(tree.m_db), m_sql(sql) {
    const auto cached = tree.m_statements.find(m_sql);
    if (cached != tree.m_statements.end()) {
      m_statement = cached->second;
      // Out of the map, the statement belongs to this object alone until the destructor puts it
      // back.
      tree.m_statements.erase(cached);
      return;
    }
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
      throw DatabaseError(std::string("SQL error: ") + sqlite3_errmsg(m_db));
  }
  ~Statement() {
    // The reset ends a query whose rows were not all read (Meta steps only once). Clearing the
    // bindings makes a parameter that the next user leaves unbound NULL instead of an old text.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // An entry is already there when another Statement of the same text went back first; this one
    // is then surplus.
    if (!m_tree.m_statements.emplace(std::move(m_sql), m_statement).second)
      sqlite3_finalize(m_statement);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Bindings survive a reset, so a rerun must bind again each parameter that changes.
  Statement& Reset() {
    sqlite3_reset(m_statement);
    return *this;
  }
  // Indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the text at once: in Get, the temporary
  // `base + "/"` is gone before Step runs.
  Statement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // True while rows come; throws on errors.
  bool Step() {
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw DatabaseError(std::string("SQL error: ") + sqlite3_errmsg(m_db));
  }
  void Run() {
    while (Step()) {
    }
  }
  int Columns() const { return sqlite3_column_count(m_statement); }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(m_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string();
  }

 private:
  SqliteTree& m_tree;
  sqlite3* m_db;
  std::string m_sql;
  sqlite3_stmt* m_statement = nullptr;
};

using treeleaves::RangeEnd;

SqliteTree::SqliteTree(const std::filesystem::path& file) {
  if (file != ":memory:" && file.has_parent_path())
    std::filesystem::create_directories(file.parent_path());
  // Each connection is used by one thread at a time, so SQLite's own locking of connections and
  // its global count of memory (a mutex on every allocation) only cost time.
  static const bool configured = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
  (void)configured;
  if (sqlite3_open_v2(file.c_str(), &m_db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open usually still gives a handle, which holds the message. It must be closed here,
    // after the message is copied, because the destructor does not run when the constructor
    // throws.
    const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    throw DatabaseError("cannot open " + file.string() + ": " + message);
  }
  // Set before the first statement, so that the setup below can also wait up to 5 seconds for
  // another process's lock.
  sqlite3_busy_timeout(m_db, 5000);
  Execute("PRAGMA journal_mode=WAL");
  Execute("PRAGMA synchronous=NORMAL");
  Execute(
      "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT "
      "ROWID");
  Execute("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
}

// Idle statements go first: sqlite3_close refuses to close a connection that still has prepared
// statements.
SqliteTree::~SqliteTree() {
  for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
  sqlite3_close(m_db);
}

void SqliteTree::Execute(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError("SQL error: " + message);
  }
}

// For "/a" this takes the row "/a" and the rows between "/a/" and "/a0". The root's encoded path
// is empty, so its bounds are "/" and "0". Without rows the assembler's tree stays null.
nlohmann::json SqliteTree::Get(const DatabasePath& path) {
  const std::string base = path.Encoded();
  Statement select(*this,
                   "SELECT path, value FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3) "
                   "ORDER BY path");
  select.Bind(1, base).Bind(2, base + "/").Bind(3, RangeEnd(base));
  treeleaves::Assembler node(base);
  while (select.Step()) node.Add(select.Text(0), select.Text(1));
  return node.Finish();
}

// One statement is rebound for each leaf. A null or an empty container has no leaves and inserts
// nothing.
void SqliteTree::WriteLeaves(const std::string& encodedPath, const nlohmann::json& value) {
  Statement insert(*this, "INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)");
  treeleaves::ForEachLeaf(encodedPath, value,
                          [&](const std::string& path, const std::string& json) {
                            insert.Reset().Bind(1, path).Bind(2, json).Run();
                          });
}

// Needs an open transaction: the deletes and inserts are separate statements, and without one a
// reader could see the node half replaced. The value is checked before anything is deleted.
void SqliteTree::SetWithinTransaction(const DatabasePath& path, const nlohmann::json& value) {
  std::string error;
  if (!path.CanHold(value, &error))
    throw DatabaseError("cannot write " + path.ToString() + ": " + error);
  const std::string base = path.Encoded();
  Statement removeNode(*this, "DELETE FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3)");
  removeNode.Bind(1, base).Bind(2, base + "/").Bind(3, RangeEnd(base)).Run();
  // A leaf above the node would hide it: a write below a value replaces that value.
  std::string ancestor;
  // For "/a/b/c" this deletes the rows "/a" and "/a/b"; the bound `i + 1` leaves out the node
  // itself, which the range delete has covered.
  for (size_t i = 0; i + 1 < path.segments().size(); ++i) {
    ancestor += "/" + path.segments()[i];
    Statement removeLeaf(*this, "DELETE FROM nodes WHERE path = ?1");
    removeLeaf.Bind(1, ancestor).Run();
  }
  WriteLeaves(base, value);
}

void SqliteTree::Set(const DatabasePath& path, const nlohmann::json& value) {
  Transaction(path, [&](const nlohmann::json&) { return std::optional<nlohmann::json>(value); });
}

std::optional<nlohmann::json> SqliteTree::Transaction(const DatabasePath& path,
                                                      const Update& update) {
  // IMMEDIATE takes the write lock before the read, so no other connection can change the node
  // between Get and the commit. SQLite does not nest BEGIN, so an `update` that calls Set or
  // Transaction on this tree gets a DatabaseError.
  Execute("BEGIN IMMEDIATE");
  try {
    std::optional<nlohmann::json> next = update(Get(path));
    if (next) SetWithinTransaction(path, *next);
    Execute(next ? "COMMIT" : "ROLLBACK");
    // The value is returned as `update` gave it, including nulls and empty containers that were
    // not stored.
    return next;
  } catch (...) {
    Execute("ROLLBACK");
    throw;
  }
}

std::vector<std::pair<std::string, nlohmann::json>> SqliteTree::OrderedChildren(
    const DatabasePath& path, const std::string& child, size_t limit) {
  // The whole node is read and sorted in memory, so the cost follows the node's size, not `limit`.
  return treeleaves::OrderedChildren(Get(path), child, limit);
}

std::vector<std::string> SqliteTree::ChildKeys(const DatabasePath& path) {
  const std::string prefix = path.Encoded() + "/";
  Statement next(*this,
                 "SELECT path FROM nodes WHERE path > ?1 AND path < ?2 ORDER BY path LIMIT 1");
  std::vector<std::string> keys;
  std::string after = prefix;
  while (true) {
    next.Reset().Bind(1, after).Bind(2, RangeEnd(path.Encoded()));
    if (!next.Step()) return keys;
    const std::string leaf = next.Text(0);
    // When the child is itself a leaf there is no further slash; npos then makes the count huge
    // and substr stops at the end of the text.
    const size_t slash = leaf.find('/', prefix.size());
    keys.push_back(leaf.substr(prefix.size(), slash - prefix.size()));
    after = prefix + keys.back() + "0";  // past every leaf of that child
  }
}

size_t SqliteTree::StoredBytes(const DatabasePath& path) {
  const std::string base = path.Encoded();
  // LENGTH of a TEXT counts characters, so the casts to BLOB are what make it count bytes. SUM
  // over no rows is NULL, which COALESCE turns into 0.
  Statement sum(*this,
                "SELECT COALESCE(SUM(LENGTH(CAST(path AS BLOB)) + LENGTH(CAST(value AS BLOB))), 0) "
                "FROM nodes WHERE path = ?1 OR (path > ?2 AND path < ?3)");
  sum.Bind(1, base).Bind(2, base + "/").Bind(3, RangeEnd(base));
  sum.Step();
  return static_cast<size_t>(std::stoull(sum.Text(0)));
}

size_t SqliteTree::StoredBytesOf(const DatabasePath& path, const nlohmann::json& value) {
  size_t bytes = 0;
  // Follows the same walk as ForEachLeaf but carries only the path's length. {"a":12} at "/p"
  // counts 2 + 1 + 1 for "/p/a" and 2 for "12", 6 bytes in all, as StoredBytes would.
  const std::function<void(size_t, const nlohmann::json&)> add = [&](size_t pathBytes,
                                                                     const nlohmann::json& v) {
    if (v.is_object()) {
      for (const auto& [key, child] : v.items()) add(pathBytes + 1 + key.size(), child);
    } else if (v.is_array()) {
      for (size_t i = 0; i < v.size(); ++i) add(pathBytes + 1 + std::to_string(i).size(), v[i]);
    } else if (!v.is_null()) {
      bytes += pathBytes + v.dump().size();
    }
  };
  add(path.Encoded().size(), value);
  return bytes;
}

std::vector<std::vector<std::string>> SqliteTree::Query(
    const char* sql, const std::vector<std::string>& parameters) {
  Statement statement(*this, sql);
  for (size_t i = 0; i < parameters.size(); ++i)
    statement.Bind(static_cast<int>(i + 1), parameters[i]);
  std::vector<std::vector<std::string>> rows;
  while (statement.Step()) {
    std::vector<std::string> row;
    for (int column = 0; column < statement.Columns(); ++column)
      row.push_back(statement.Text(column));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::string> SqliteTree::Meta(const std::string& key) {
  Statement select(*this, "SELECT value FROM meta WHERE key = ?1");
  select.Bind(1, key);
  // No row gives nothing, which a caller can tell from a key stored with an empty value.
  if (!select.Step()) return std::nullopt;
  return select.Text(0);
}

void SqliteTree::SetMeta(const std::string& key, const std::string& value) {
  Statement insert(*this, "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
  insert.Bind(1, key).Bind(2, value).Run();
}

}  // namespace engine
