/*
 * Keeps balances of loop time, in microseconds, for a connection and its address. Queries first
 * refill a balance for the time passed, then read it; charge subtracts afterwards and may leave a
 * debt, which wait turns into a delay. An address gets its bucket at its first charge and loses it
 * in sweep.
 */
#include "server/WorkBudget.h"

#include <algorithm>
#include <iterator>

namespace srv {
namespace {
// A bucket holds this much of its rate: enough for a burst of a player's
// requests (entering the world), small enough that a flood's first turn is short.
constexpr double kBurstSeconds = 0.05;
}

void WorkBudget::refill(Bucket& b, double rate, Clock::time_point now) {
  const double burst = rate * kBurstSeconds;
  if (!b.started) {
    // A new bucket starts full: at a rate of 200000 that is 10000 us.
    b = Bucket{burst, now, true};
    return;
  }
  const double seconds = std::chrono::duration<double>(now - b.at).count();
  b.us = std::min(burst, b.us + std::max(0.0, seconds) * rate);
  b.at = now;
}

WorkBudget::Clock::duration WorkBudget::until(const Bucket& b, double rate) {
  if (b.us >= 0) return Clock::duration::zero();
  // A debt of 5000 us at a rate of 200000 gives 25 ms; the extra millisecond covers the fraction
  // the cast cuts off.
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(-b.us / rate)) +
         std::chrono::milliseconds(1);
}

WorkBudget::Clock::duration WorkBudget::wait(Bucket& conn, uint32_t addr, Clock::time_point now) {
  refill(conn, connRate_, now);
  auto longest = until(conn, connRate_);
  if (const auto it = addrs_.find(addr); it != addrs_.end()) {
    refill(it->second, addrRate_, now);
    longest = std::max(longest, until(it->second, addrRate_));
  }
  return longest;
}

bool WorkBudget::heavy(Bucket& conn, uint32_t addr, Clock::time_point now) {
  refill(conn, connRate_, now);
  if (conn.us < connRate_ * kBurstSeconds / 2) return true;
  const auto it = addrs_.find(addr);
  if (it == addrs_.end()) return false;
  refill(it->second, addrRate_, now);
  return it->second.us < addrRate_ * kBurstSeconds / 2;
}

void WorkBudget::charge(Bucket& conn, uint32_t addr, Clock::duration work, Clock::time_point now) {
  const double us = std::chrono::duration<double, std::micro>(work).count();
  refill(conn, connRate_, now);
  conn.us -= us;
  Bucket& a = addrs_[addr];
  refill(a, addrRate_, now);
  a.us -= us;
}

void WorkBudget::sweep(Clock::time_point now) {
  for (auto it = addrs_.begin(); it != addrs_.end();) {
    refill(it->second, addrRate_, now);
    // A full bucket equals a fresh one, so dropping it loses nothing.
    it = it->second.us >= addrRate_ * kBurstSeconds ? addrs_.erase(it) : std::next(it);
  }
}

}  // namespace srv
