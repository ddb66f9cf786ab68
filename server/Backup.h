#pragma once
// Online backup: SQLite's backup API on a thread of its own, reading the
// database through its own connection. In WAL mode that connection sees the
// database as committed when the copy began, while the server keeps writing.
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "server/EventLoop.h"

namespace srv {

class Backup {
 public:
  // `done(ok, message)` runs on the loop once the copy is finished.
  using Done = std::function<void(bool ok, const std::string& message)>;

  explicit Backup(EventLoop& loop);
  ~Backup();
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  bool busy() const { return worker_.joinable(); }
  // Copies `dbPath` to `target`, which must be an absolute path that does not
  // exist yet, in a folder that does. The copy is written beside it first and
  // renamed into place once it has passed PRAGMA integrity_check. False (with
  // a message) when it cannot start.
  bool start(const std::string& dbPath, const std::string& target, Done done, std::string& error);

  // The copy itself, for the thread and for tests: "" or what went wrong.
  static std::string Copy(const std::string& dbPath, const std::string& target);

 private:
  void finished();

  EventLoop& loop_;
  int wakeFd_ = -1;
  std::thread worker_;
  std::mutex mutex_;
  std::string result_;
  Done done_;
};

}  // namespace srv
