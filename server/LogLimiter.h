#pragma once
// At most N log lines per minute from one source (a connection, the
// listener); what is held back is counted so a summary line can say so.
#include <chrono>
#include <cstdint>

namespace srv {

// Counts events in one-minute windows: true once more than `perMinute` fell
// in the current one.
class RateCounter {
 public:
  using Clock = std::chrono::steady_clock;

  bool over(Clock::time_point now, int perMinute) {
    if (now - windowStart_ >= std::chrono::minutes(1)) {
      windowStart_ = now;
      count_ = 0;
    }
    return ++count_ > perMinute;
  }

 private:
  Clock::time_point windowStart_{};
  int count_ = 0;
};

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // True when a line may be written at `now`.
  bool allow(Clock::time_point now, int perMinute) {
    if (!lines_.over(now, perMinute)) return true;
    ++suppressed_;
    ++heldBack_;
    return false;
  }
  // Lines held back by every limiter of the process (the loop's thread only).
  static uint64_t heldBackTotal() { return heldBack_; }
  // Lines held back since the last call; resets the count.
  uint64_t takeSuppressed() {
    const uint64_t n = suppressed_;
    suppressed_ = 0;
    return n;
  }

 private:
  RateCounter lines_;
  uint64_t suppressed_ = 0;
  static inline uint64_t heldBack_ = 0;
};

}  // namespace srv
