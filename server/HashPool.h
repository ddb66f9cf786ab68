#pragma once
// Password hashing off the event loop: worker processes run argon2id jobs
// (hash a new password, or verify one against its stored string) and answer
// each over a socket of their own; the loop submits and collects.
//
// Processes rather than threads: argon2id maps and unmaps its memory for every
// hash, and in a shared address space each unmap interrupts every core the
// process runs on (the loop's among them) while the mappings' lock serialises
// the workers, so threads scaled backwards. The workers are forked with the
// pool, while the server is small; one that dies fails the jobs it held and is
// replaced when the next job comes.
//
// Waking a sleeping worker costs the loop about as much as tens of
// microseconds of hashing, so a job goes to a worker that is already busy as
// long as the work queued there stays under `kBacklogUs` (by the workers' own
// timing): cheap hashes stay on few workers, costly ones spread over all.
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "server/Crypto.h"

namespace srv {

// A copy of a password that is wiped (sodium_memzero) when it is dropped.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view text);
  ~Secret() { wipe(); }
  Secret(Secret&& o) noexcept;
  Secret& operator=(Secret&& o) noexcept;
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;

  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
  void wipe();

 private:
  std::vector<char> bytes_;
};

struct HashJob {
  enum class Kind { Hash, Verify };
  uint64_t ticket = 0;  // the loop's key for what to do with the result
  Kind kind = Kind::Hash;
  Secret password;      // wiped as soon as it is handed to a worker
  std::string text;     // Verify: the stored string; Hash: the new string (empty on failure)
  bool ok = false;      // Verify: the password matches; Hash: a string was made
  bool failed = false;  // not run: its worker died or it was too long (so ok says nothing of the password)
};

class HashPool {
 public:
  // Passwords longer than this fail without being hashed.
  static constexpr std::size_t kMaxPasswordBytes = 1024;
  // Jobs sent ahead to one worker: it goes on to the next as soon as it has
  // answered one, while the loop may be busy (committing) for a while.
  static constexpr std::size_t kJobsAheadPerWorker = 32;
  // Work queued on a busy worker before an idle one is woken.
  static constexpr long kBacklogUs = 2000;

  // Starts libsodium and forks `workers` worker processes; throws
  // std::runtime_error when libsodium or the pool's own descriptors cannot
  // start (a worker that cannot start only leaves fewer).
  HashPool(int workers, unsigned long long opsLimit, std::size_t memLimit);
  // Drops (and wipes) the jobs not yet sent, lets the workers finish the
  // one they are on and waits for them to exit.
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  void submit(HashJob job);
  // Readable when finished jobs (or a worker's exit) wait; collect() takes them.
  // Its readiness is a hint: callers also collect on every turn while busy().
  int readyFd() const { return epollFd_; }
  // Jobs are queued, out at a worker, or failed and not yet collected.
  bool busy() const;
  std::vector<HashJob> collect();

  // The running workers' process ids (for tests).
  std::vector<pid_t> workerPids() const;

 private:
  struct Worker {
    pid_t pid = -1;
    int fd = -1;               // the pool's end of the worker's socket
    std::deque<HashJob> jobs;  // sent to it, answered in this order
    bool full = false;         // its socket took no more; cleared by an answer
  };

  bool start(Worker& w);
  void stop(Worker& w);  // closes and reaps; fails the jobs it held
  void dispatch();
  Worker* pick();
  std::size_t share(const Worker& w) const;
  bool sendBatch(Worker& w, std::size_t count);
  void fail(HashJob job);  // finished unsuccessfully here, collected like any other

  PasswordHasher hasher_;
  int epollFd_ = -1;
  int failedFd_ = -1;  // eventfd: jobs failed in the pool wait in failed_
  std::vector<Worker> workers_;
  std::deque<HashJob> queue_;
  std::vector<HashJob> failed_;
  long costUs_ = 0;  // a job's recent cost as the workers time it; 0: not known yet
};

}  // namespace srv
