/*
 * Runs SQL on a SQLite connection and turns failures to open, prepare or step into SqlError. A
 * Statement made from a Database borrows its handle from that database's cache and hands it back
 * when destroyed; one made from a raw connection owns its handle and finalizes it. Callers bind,
 * then step and read columns, or call run() when they want no rows. A Statement must end before
 * its Database does.
 */
#include "server/Sql.h"

namespace srv {

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
    throw SqlError(std::string("prepare failed: ") + sqlite3_errmsg(db));
}

Statement::Statement(Database& db, const char* sql) : db_(db.handle()), cache_(&db.cache()) {
  stmt_ = cache_->take(db_, sql);
  if (!stmt_) throw SqlError(std::string("prepare failed: ") + sqlite3_errmsg(db_));
}

Statement::~Statement() {
  if (cache_) cache_->give(stmt_);
  else sqlite3_finalize(stmt_);
}

StatementCache::~StatementCache() { clear(); }

void StatementCache::clear() {
  for (auto& [sql, stmts] : free_)
    for (sqlite3_stmt* s : stmts) sqlite3_finalize(s);
  free_.clear();
}

// The handle leaves the cache while it is in use, so two live Statements with the same text never
// share one: the second gets a fresh handle.
sqlite3_stmt* StatementCache::take(sqlite3* db, const char* sql) {
  if (const auto it = free_.find(std::string_view(sql)); it != free_.end() && !it->second.empty()) {
    sqlite3_stmt* s = it->second.back();
    it->second.pop_back();
    return s;
  }
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  return s;
}

// The reset ends a query its user left between rows, and clearing the bindings keeps old values
// from the next user.
void StatementCache::give(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  const std::string_view sql = sqlite3_sql(stmt);
  auto it = free_.find(sql);
  if (it == free_.end()) it = free_.emplace(std::string(sql), std::vector<sqlite3_stmt*>{}).first;
  it->second.push_back(stmt);
}

Statement& Statement::bind(int index, long long value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be gone before step()
  // runs.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindBlob(int index, std::span<const uint8_t> blob) {
  sqlite3_bind_blob(stmt_, index, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Copied before the reset, since later calls on the connection may overwrite the message.
  const std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw SqlError("step failed: " + msg);
}

void Statement::run() {
  while (step()) {
  }
  reset();
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

long long Statement::columnInt(int col) const { return sqlite3_column_int64(stmt_, col); }

// A NULL column gives an empty string. The length comes from SQLite, so zero bytes inside a value
// survive.
std::string Statement::columnText(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

bool Statement::columnIsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

Database::Database(const std::string& path) {
  // SQLite's allocation statistics take a global mutex on every malloc and
  // free; nothing reads them. Set before SQLite starts (ignored after).
  static const bool noStats = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)noStats;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still hand back a handle, which has to be closed once its message is
    // copied.
    const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError("cannot open database " + path + ": " + msg);
  }
  sqlite3_busy_timeout(db_, 2000);
}

Database::~Database() {
  // Cached statements belong to this connection, so they are finalized before it closes.
  cache_.clear();
  sqlite3_close_v2(db_);
}

void Database::execFixed(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    const std::string msg = err ? err : "unknown";
    sqlite3_free(err);
    throw SqlError("exec failed: " + msg);
  }
}

}  // namespace srv
