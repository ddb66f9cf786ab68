/*
 * Runs short SQLite queries against the server's database file, each call opening its own
 * connection and closing it on return, so nothing is shared between calls. The readers open
 * read-only and the setters read-write. Both go through Open and Prepare, bind the role's name,
 * step the statement and copy the results out before the handles are released. A failed open
 * passes through Prepare as a null statement, so callers test only the statement.
 */
#include "tests/integration/ServerDb.h"

#include <sqlite3.h>

#include <memory>

namespace integ {
namespace {

// sqlite3_close refuses to close while a statement is still unfinalized. Each function therefore
// declares its Db before its Stmt, since locals are destroyed in reverse order.
struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// The flags passed here never include SQLITE_OPEN_CREATE, so a wrong path fails instead of leaving
// a new empty database behind.
Db Open(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it must still be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to about two seconds for a lock held by another connection, such as a running
  // server's, before a step gives up as busy.
  sqlite3_busy_timeout(db, 2000);
  return Db(db);
}

Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (!db || sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
  return Stmt(s);
}

// SQL NULL becomes an empty string. The copy is needed because SQLite's text pointer dies with the
// next step or finalize.
std::string Column(sqlite3_stmt* s, int i) {
  const auto* text = sqlite3_column_text(s, i);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// A statement over the role named `name` (bound as ?1).
Stmt OfRole(sqlite3* db, const char* sql, const std::string& name) {
  Stmt s = Prepare(db, sql);
  if (s) sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  return s;
}

}  // namespace

std::optional<RoleRow> ReadRole(const std::string& dbPath, const std::string& name) {
  Db db = Open(dbPath, SQLITE_OPEN_READONLY);
  Stmt s = Prepare(db.get(),
                   "SELECT name, pic, sex, last_words, hp, max_hp, tili, gold, lv, kills, map_id, state, help_step, "
                   "dead_type, dead_by "
                   "FROM roles WHERE name = ?1");
  if (!s) return std::nullopt;
  sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  // The indexes 0 to 14 follow the SELECT list, so a column added there shifts those after it. A
  // NULL integer reads as 0, which also replaces deadType's default of -1.
  RoleRow row;
  row.name = Column(s.get(), 0);
  row.pic = sqlite3_column_int(s.get(), 1);
  row.sex = sqlite3_column_int(s.get(), 2);
  row.lastWords = Column(s.get(), 3);
  row.hp = sqlite3_column_int(s.get(), 4);
  row.maxHp = sqlite3_column_int(s.get(), 5);
  row.tili = sqlite3_column_int(s.get(), 6);
  row.gold = sqlite3_column_int(s.get(), 7);
  row.lv = sqlite3_column_int(s.get(), 8);
  row.kills = sqlite3_column_int(s.get(), 9);
  row.mapId = sqlite3_column_int(s.get(), 10);
  row.state = sqlite3_column_int(s.get(), 11);
  row.helpStep = sqlite3_column_int(s.get(), 12);
  row.deadType = sqlite3_column_int(s.get(), 13);
  row.deadBy = Column(s.get(), 14);
  return row;
}

namespace {

// Runs `sql` (?1 the value, ?2 the role's name); true when one role changed.
bool UpdateRole(const std::string& dbPath, const char* sql, const std::string& name, int value) {
  Db db = Open(dbPath, SQLITE_OPEN_READWRITE);
  Stmt s = Prepare(db.get(), sql);
  if (!s) return false;
  sqlite3_bind_int(s.get(), 1, value);
  sqlite3_bind_text(s.get(), 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  // An UPDATE returns no rows, so one step runs it whole. SQLite counts matched rows even when the
  // value stays the same: setting hp 30 on a role already at 30 still returns true.
  return sqlite3_step(s.get()) == SQLITE_DONE && sqlite3_changes(db.get()) == 1;
}

}  // namespace

bool SetRoleHp(const std::string& dbPath, const std::string& name, int hp) {
  return UpdateRole(dbPath, "UPDATE roles SET hp = ?1 WHERE name = ?2", name, hp);
}

bool SetRoleExp(const std::string& dbPath, const std::string& name, int exp) {
  return UpdateRole(dbPath, "UPDATE roles SET exp = ?1 WHERE name = ?2", name, exp);
}

bool SetRoleHelpStep(const std::string& dbPath, const std::string& name, int step) {
  return UpdateRole(dbPath, "UPDATE roles SET help_step = ?1 WHERE name = ?2", name, step);
}

// An empty result can mean an empty bag, an unknown name or a database that could not be read.
std::vector<int> BagItems(const std::string& dbPath, const std::string& name) {
  Db db = Open(dbPath, SQLITE_OPEN_READONLY);
  Stmt s = Prepare(db.get(),
                   "SELECT b.item_id FROM bag_items b JOIN roles r ON r.id = b.role_id WHERE r.name = ?1 "
                   "ORDER BY b.slot");
  std::vector<int> items;
  if (!s) return items;
  sqlite3_bind_text(s.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
  while (sqlite3_step(s.get()) == SQLITE_ROW) items.push_back(sqlite3_column_int(s.get(), 0));
  return items;
}

// Slots are not merged: an item held as 3 in one slot and 1 in another gives two pairs, which the
// caller must sum to get 4.
std::vector<std::pair<int, int>> ReadBag(const std::string& dbPath, const std::string& name) {
  Db db = Open(dbPath, SQLITE_OPEN_READONLY);
  Stmt s = OfRole(db.get(),
                  "SELECT item_id, count FROM bag_items WHERE role_id = (SELECT id FROM roles WHERE name = ?1) "
                  "ORDER BY slot",
                  name);
  std::vector<std::pair<int, int>> bag;
  while (s && sqlite3_step(s.get()) == SQLITE_ROW)
    bag.emplace_back(sqlite3_column_int(s.get(), 0), sqlite3_column_int(s.get(), 1));
  return bag;
}

// An aggregate without GROUP BY always yields one row, so a role without purchases, or an unknown
// name, gives {0, 0}, with COALESCE turning the NULL sum into 0. {-1, -1} is left to mean that the
// query failed.
std::pair<int, long long> ReadPurchases(const std::string& dbPath, const std::string& name) {
  Db db = Open(dbPath, SQLITE_OPEN_READONLY);
  Stmt s = OfRole(db.get(),
                  "SELECT COUNT(*), COALESCE(SUM(gold), 0) FROM purchases "
                  "WHERE role_id = (SELECT id FROM roles WHERE name = ?1)",
                  name);
  if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return {-1, -1};
  return {sqlite3_column_int(s.get(), 0), sqlite3_column_int64(s.get(), 1)};
}

// Sorted by code, not by time of redemption, so a test can compare against a fixed list.
std::vector<std::string> ReadGifts(const std::string& dbPath, const std::string& name) {
  Db db = Open(dbPath, SQLITE_OPEN_READONLY);
  Stmt s = OfRole(db.get(),
                  "SELECT code FROM gift_redeemed WHERE role_id = (SELECT id FROM roles WHERE name = ?1) ORDER BY code",
                  name);
  std::vector<std::string> codes;
  while (s && sqlite3_step(s.get()) == SQLITE_ROW) codes.push_back(Column(s.get(), 0));
  return codes;
}

}  // namespace integ
