#pragma once
// What the server remembers about each peer address and each account across
// connections: open connections, hashing jobs, new accounts, wrong passwords.
// Pure bookkeeping on the loop thread; the caller passes the time, so tests
// drive it with a clock of their own.
#include <chrono>
#include <cstdint>
#include <unordered_map>

#include "server/Config.h"

namespace srv {

class PeerLimits {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PeerLimits(const ServerConfig& cfg) : cfg_(cfg) {}

  // False when the address has max_connections_per_address open already.
  bool openConnection(uint32_t addr);
  void closeConnection(uint32_t addr);

  // False when the address holds its share of the hashing queue already.
  bool startHash(uint32_t addr);
  void endHash(uint32_t addr);

  // Takes one of the address's new-account tokens; false when none is left.
  bool takeNewAccount(uint32_t addr, Clock::time_point now);

  // How long a login for `accountId` from `addr` must wait before its
  // password is checked (zero when it may go now). A login that goes while
  // either side is being slowed down claims the next slot, so parallel
  // connections gain nothing.
  Clock::duration loginWait(uint32_t addr, int64_t accountId, Clock::time_point now) const;
  void loginStarted(uint32_t addr, int64_t accountId, Clock::time_point now);
  void loginFailed(uint32_t addr, int64_t accountId, Clock::time_point now);
  void loginSucceeded(int64_t accountId);

  // Forgets failures older than login_fail_window_s and idle addresses.
  void sweep(Clock::time_point now);

  size_t trackedAddresses() const { return addrs_.size(); }
  size_t trackedAccounts() const { return accounts_.size(); }

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last{};
    Clock::time_point notBefore{};  // next password check allowed from then
  };
  struct Address {
    int connections = 0;
    int hashes = 0;
    double tokens = -1;  // new-account tokens; below 0: not yet filled
    Clock::time_point refilled{};
    Failures fails;
  };

  Clock::duration delayFor(int failures) const;
  void noteFailure(Failures& f, Clock::time_point now) const;
  void claimSlot(Failures& f, Clock::time_point now) const;
  bool expired(const Failures& f, Clock::time_point now) const;
  void refill(Address& a, Clock::time_point now) const;
  bool idle(const Address& a) const;
  void forgetIfIdle(uint32_t addr);

  const ServerConfig& cfg_;
  std::unordered_map<uint32_t, Address> addrs_;
  std::unordered_map<int64_t, Failures> accounts_;
};

}  // namespace srv
