/*
 * Runs one database copy at a time beside the event loop. start checks the paths and launches the
 * worker, which runs Copy, stores its message in result_ under the mutex and then writes to the
 * eventfd. That wakes the loop, where finished joins the thread and calls the callback. A joinable
 * worker_ is the busy flag; it and done_ have no lock, so start and finished belong on the same
 * thread.
 */
#include "server/Backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace srv {
namespace {

// Closes its handle on every return path. SQLite may hand back a handle even when opening fails,
// and closing null does nothing.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
};

std::string Err(sqlite3* db, const char* what) { return std::string(what) + ": " + sqlite3_errmsg(db); }

// A sound database yields the single row "ok"; several problems are joined with "; ". A failed
// prepare returns its error text, which the caller's comparison with "ok" also treats as failure.
std::string IntegrityOf(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) return Err(db, "integrity_check");
  std::string result;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    result += result.empty() ? "" : "; ";
    result += text ? text : "";
  }
  sqlite3_finalize(s);
  return result;
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// "/a/b.db" gives "/a", and "/b.db" gives "/" instead of an empty string. The path must contain a
// slash.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Backup::Backup(EventLoop& loop) : loop_(loop) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error("eventfd failed");
  loop_.add(wakeFd_, EPOLLIN, [this](uint32_t) { finished(); });
}

Backup::~Backup() {
  // The worker still uses wakeFd_ and result_, so it must end before they go. This waits for a
  // running copy, whose callback is then not called.
  if (worker_.joinable()) worker_.join();
  loop_.remove(wakeFd_);
  ::close(wakeFd_);
}

bool Backup::start(const std::string& dbPath, const std::string& target, Done done, std::string& error) {
  // lstat also finds a dangling link, and a leftover .part file blocks the start as well.
  struct stat st {};
  if (busy()) error = "a backup is running already";
  else if (target.empty() || target[0] != '/') error = "the backup file must be an absolute path";
  else if (lstat(target.c_str(), &st) == 0 || lstat((target + ".part").c_str(), &st) == 0)
    error = target + " exists already; choose a new file";
  else if (stat(FolderOf(target).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    error = "no folder " + FolderOf(target);
  else {
    // Set before the thread exists, so finished finds it however fast the copy ends.
    done_ = std::move(done);
    worker_ = std::thread([this, dbPath, target] {
      std::string result = Copy(dbPath, target);
      {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
      }
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(wakeFd_, &one, sizeof one);
    });
    return true;
  }
  return false;
}

void Backup::finished() {
  uint64_t n = 0;
  // The first read resets the counter; the next one fails on the non-blocking descriptor and ends
  // the loop.
  while (read(wakeFd_, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
  }
  if (!worker_.joinable()) return;
  worker_.join();
  std::string result;
  {
    std::lock_guard lock(mutex_);
    result.swap(result_);
  }
  // Taken out before the call, with the thread already joined, so the callback may start another
  // backup.
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(result.empty(), result);
}

std::string Backup::Copy(const std::string& dbPath, const std::string& target) {
  const std::string part = target + ".part";
  std::string error;
  {
    // The inner block closes both connections before the file is synced and renamed.
    Connection src, dst;
    if (sqlite3_open_v2(dbPath.c_str(), &src.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      return Err(src.db, "open database");
    sqlite3_busy_timeout(src.db, 5000);
    if (sqlite3_open_v2(part.c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                        nullptr) != SQLITE_OK)
      return Err(dst.db, "create backup file");
    // One step copies every page under one read transaction: one snapshot.
    sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (!b) return unlink(part.c_str()), Err(dst.db, "backup");
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) error = Err(dst.db, "backup step");
    // The copy stands alone in one file; the server turns WAL on again when it opens it.
    if (error.empty() && sqlite3_exec(dst.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
      error = Err(dst.db, "journal mode of the copy");
    if (error.empty()) {
      const std::string check = IntegrityOf(dst.db);
      if (check != "ok") error = "the copy fails integrity_check: " + check;
    }
  }
  // Synced before the rename, so after a crash the final name doesn't stand for data that had not
  // reached the disk.
  if (error.empty() && !SyncFile(part)) error = std::string("fsync of the copy: ") + std::strerror(errno);
  if (error.empty() && rename(part.c_str(), target.c_str()) != 0)
    error = std::string("rename of the copy: ") + std::strerror(errno);
  if (!error.empty()) {
    // A .part file left here would make the next start for this target refuse.
    unlink(part.c_str());
    return error;
  }
  // Makes the rename itself durable. A failure here isn't reported, as the checked copy is already
  // in place.
  SyncFile(FolderOf(target));
  return "";
}

}  // namespace srv
