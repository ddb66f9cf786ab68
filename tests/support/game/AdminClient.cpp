/*
 * Reaches a running server from a test in two ways: commands go through the admin socket found
 * from the database path, and SQL runs on a database connection opened for that one call.
 */
#include "tests/support/game/AdminClient.h"

#include "server/AdminSocket.h"
#include "server/Sql.h"

namespace lwtest {

AdminAnswer Admin(const std::string& dbPath, const std::vector<std::string>& command) {
  AdminAnswer a;
  a.ok = srv::AdminRequest(srv::AdminSocket::PathFor(dbPath), command, a.text);
  return a;
}

long long DbInt(const std::string& dbPath, const char* sql) {
  srv::Database db(dbPath);
  srv::Statement s(db.handle(), sql);
  return s.step() ? s.columnInt(0) : 0;
}

void DbExec(const std::string& dbPath, const char* sql) {
  srv::Database db(dbPath);
  sqlite3_busy_timeout(db.handle(), 5000);
  db.execFixed(sql);
}

}  // namespace lwtest
