#pragma once
// Password hashing off the event loop: a few worker threads run argon2id jobs
// (hash a new password, or verify one against its stored string) and hand the
// finished jobs back through an eventfd the loop watches. Workers touch only
// their job; the loop submits and collects.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
  Secret password;      // wiped as soon as the work is done
  std::string text;     // Verify: the stored string; Hash: the new string (empty on failure)
  bool ok = false;      // Verify: the password matches; Hash: a string was made
};

class HashPool {
 public:
  // Starts `threads` workers; throws std::runtime_error when the eventfd cannot be made.
  HashPool(int threads, unsigned long long opsLimit, std::size_t memLimit);
  // Finishes the jobs being worked on, drops (and wipes) the queued ones.
  ~HashPool();
  HashPool(const HashPool&) = delete;
  HashPool& operator=(const HashPool&) = delete;

  void submit(HashJob job);
  // Readable when finished jobs are waiting; collect() empties it.
  int readyFd() const { return readyFd_; }
  std::vector<HashJob> collect();

 private:
  void work();

  PasswordHasher hasher_;
  int readyFd_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<HashJob> queue_;
  std::vector<HashJob> done_;
  std::vector<std::thread> threads_;
};

}  // namespace srv
