#pragma once
// Talks to a running server's admin socket as `lastwords-server admin` does,
// and reads its database through a connection of its own (WAL lets both run).
#include <string>
#include <vector>

namespace lwtest {

struct AdminAnswer {
  bool ok = false;
  std::string text;  // the answer, or the error
};

AdminAnswer Admin(const std::string& dbPath, const std::vector<std::string>& command);

// The first column of the first row of a fixed query (0 when none).
long long DbInt(const std::string& dbPath, const char* sql);
// Runs fixed SQL, waiting for the server's turn to end if it holds the write lock.
void DbExec(const std::string& dbPath, const char* sql);

}  // namespace lwtest
