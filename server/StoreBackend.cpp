/*
 * Works out what a tree write means for the score index, and turns index query rows back into JSON
 * entries. ScoreChangeOf picks the scope from the path's depth and walks the value down through
 * boards and entries, collecting rows; the engine then clears that scope and inserts them. It
 * touches no storage itself. StoreBackend::Open chooses the engine by the address prefix.
 */
#include "server/StoreBackend.h"

#include "platform/online/store/TreeLeaves.h"

namespace server {

namespace {
void AddEntry(ScoreChange& change, const std::string& board, const std::string& id,
              const nlohmann::json& entry) {
  // An entry that is no object, or whose "highscore" is missing, 12.5 or "900", gets no row; its
  // scope is still cleared, so an older row does not outlive it.
  if (!entry.is_object()) return;
  const auto score = entry.find("highscore");
  if (score != entry.end() && score->is_number_integer())
    change.rows.push_back({board, id, score->get<int64_t>()});
}

void AddBoard(ScoreChange& change, const std::string& board, const nlohmann::json& entries) {
  if (!entries.is_object()) return;
  for (const auto& [id, entry] : entries.items()) AddEntry(change, board, id, entry);
}

void AddBoards(ScoreChange& change, const nlohmann::json& boards) {
  if (!boards.is_object()) return;
  for (const auto& [board, entries] : boards.items()) AddBoard(change, board, entries);
}
}  // namespace

ScoreChange ScoreChangeOf(const engine::DatabasePath& path, const nlohmann::json& value) {
  const auto& segments = path.segments();
  ScoreChange change;
  if (segments.empty()) {
    change.scope = ScoreChange::Scope::All;
    if (value.is_object() && value.contains("Highscores")) AddBoards(change, value["Highscores"]);
    return change;
  }
  // The default scope is None, so writes elsewhere in the tree leave index and versions alone.
  if (segments[0] != "Highscores") return change;
  if (segments.size() == 1) {
    change.scope = ScoreChange::Scope::All;
    AddBoards(change, value);
  } else if (segments.size() == 2) {
    change.scope = ScoreChange::Scope::Board;
    change.board = segments[1];
    AddBoard(change, segments[1], value);
  } else {
    // Below an entry only whole entries are written (the entry rules); a deeper write would
    // leave the entry unindexed rather than wrongly indexed.
    change.scope = ScoreChange::Scope::Entry;
    change.board = segments[1];
    change.id = segments[2];
    if (segments.size() == 3) AddEntry(change, segments[1], segments[2], value);
  }
  return change;
}

Children AssembleEntries(const std::vector<std::vector<std::string>>& rows,
                         const std::string& prefix) {
  Children entries;
  std::optional<engine::treeleaves::Assembler> entry;
  for (const auto& row : rows) {
    // A new key closes the entry before it, so rows a, a, b give two entries. The rows must come
    // grouped: a key that came back later would start a second entry.
    if (entries.empty() || entries.back().first != row[0]) {
      if (entry) entries.back().second = entry->Finish();
      entries.emplace_back(row[0], nullptr);
      entry.emplace(prefix + row[0]);
    }
    entry->Add(row[1], row[2]);
  }
  // No further key follows the last entry, so it is closed here; without rows there is nothing to
  // close.
  if (entry) entries.back().second = entry->Finish();
  return entries;
}

std::unique_ptr<StoreBackend> StoreBackend::Open(const std::string& db) {
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
    return OpenPostgresBackend(db);
  return OpenSqliteBackend(db);
}

}  // namespace server
