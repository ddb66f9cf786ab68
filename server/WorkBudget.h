#pragma once
// Loop time each connection, and each peer address, may spend on requests:
// buckets of microseconds that refill at a rate per second up to a twentieth
// of a second's worth. A request is measured as it runs and charged afterwards
// (and so are the reads and writes of its connection, and its share of a
// commit);
// a connection whose bucket or address bucket is empty reads nothing until
// they refill, so one address cannot take more than its share of the loop
// however many connections it opens or however cheap its bytes are. One that
// has spent more than half of what it may hold is heavy: it is served after
// everyone else, in small slices, so its share never comes in one piece.
// Pure bookkeeping; the caller passes the time.
#include <chrono>
#include <cstdint>
#include <unordered_map>

namespace srv {

class WorkBudget {
 public:
  using Clock = std::chrono::steady_clock;

  struct Bucket {
    double us = 0;
    Clock::time_point at{};
    bool started = false;  // full until first used
  };

  WorkBudget(int connectionMsPerS, int addressMsPerS)
      : connRate_(connectionMsPerS * 1000.0), addrRate_(addressMsPerS * 1000.0) {}
  // New rates (a config reload); buckets keep what they hold.
  void setRates(int connectionMsPerS, int addressMsPerS) {
    connRate_ = connectionMsPerS * 1000.0;
    addrRate_ = addressMsPerS * 1000.0;
  }

  // How long the connection must wait before its next request (zero: now).
  Clock::duration wait(Bucket& conn, uint32_t addr, Clock::time_point now);
  // Whether the connection or its address holds less than half its burst.
  bool heavy(Bucket& conn, uint32_t addr, Clock::time_point now);
  // Charges a request's work to the connection and its address.
  void charge(Bucket& conn, uint32_t addr, Clock::duration work, Clock::time_point now);
  // Forgets addresses whose buckets are full again.
  void sweep(Clock::time_point now);

 private:
  static void refill(Bucket& b, double rate, Clock::time_point now);
  static Clock::duration until(const Bucket& b, double rate);

  double connRate_;  // microseconds per second
  double addrRate_;
  std::unordered_map<uint32_t, Bucket> addrs_;
};

}  // namespace srv
