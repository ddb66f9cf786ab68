#pragma once
// Thin RAII wrappers over SQLite: a connection and prepared statements with
// bound parameters (no SQL is ever built from input).
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace srv {

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Database;

// Prepared statements kept for reuse, by their SQL text.
class StatementCache {
 public:
  StatementCache() = default;
  ~StatementCache();
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // A ready statement for `sql`, or a newly prepared one (nullptr on failure).
  sqlite3_stmt* take(sqlite3* db, const char* sql);
  // Back into the cache, reset and unbound.
  void give(sqlite3_stmt* stmt);
  void clear();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>, Hash, std::equal_to<>> free_;
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  // Taken from the database's cache and given back when it ends: for the
  // statements requests run, so they are prepared once.
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds by 1-based index; returns *this so calls can chain.
  Statement& bind(int index, long long value);
  Statement& bind(int index, int value) { return bind(index, static_cast<long long>(value)); }
  Statement& bind(int index, unsigned value) { return bind(index, static_cast<long long>(value)); }
  Statement& bind(int index, long value) { return bind(index, static_cast<long long>(value)); }
  Statement& bind(int index, std::string_view text);
  Statement& bindBlob(int index, std::span<const uint8_t> blob);
  Statement& bindNull(int index);

  // True while a row is available; false when done. Throws on error.
  bool step();
  // Runs to completion (for statements without rows) and resets.
  void run();
  void reset();

  long long columnInt(int col) const;
  std::string columnText(int col) const;
  bool columnIsNull(int col) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  StatementCache* cache_ = nullptr;
};

class Database {
 public:
  explicit Database(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  sqlite3* handle() { return db_; }
  // For fixed schema text only (never input).
  void execFixed(const char* sql);
  long long lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  StatementCache& cache() { return cache_; }

 private:
  sqlite3* db_ = nullptr;
  StatementCache cache_;
};

}  // namespace srv
