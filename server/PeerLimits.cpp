/*
 * Decides per address and per account whether a connection, a password hash, a new account or a
 * login may go ahead. Connections and hashes are counted in pairs of calls: a start that returned
 * true needs its matching end, or the address stays charged. For logins the caller asks loginWait,
 * calls loginStarted when the check goes ahead, then reports the outcome. An address entry is
 * dropped once nothing in it matters any more, either when a count falls or in sweep.
 */
#include "server/PeerLimits.h"

#include <algorithm>

namespace srv {

bool PeerLimits::openConnection(uint32_t addr) {
  Address& a = addrs_[addr];
  if (a.connections >= cfg_.maxConnectionsPerAddress) {
    // The lookup above may just have created this entry, as with a limit of 0, so an idle one is
    // removed again.
    forgetIfIdle(addr);
    return false;
  }
  ++a.connections;
  return true;
}

void PeerLimits::closeConnection(uint32_t addr) {
  const auto it = addrs_.find(addr);
  if (it == addrs_.end()) return;
  if (it->second.connections > 0) --it->second.connections;
  forgetIfIdle(addr);
}

bool PeerLimits::startHash(uint32_t addr) {
  Address& a = addrs_[addr];
  if (a.hashes >= cfg_.pwhashQueuePerAddress) return false;
  ++a.hashes;
  return true;
}

void PeerLimits::endHash(uint32_t addr) {
  const auto it = addrs_.find(addr);
  if (it == addrs_.end()) return;
  if (it->second.hashes > 0) --it->second.hashes;
  forgetIfIdle(addr);
}

// With 6 tokens an hour, an address that used them all has 3 again after 30 minutes.
bool PeerLimits::takeNewAccount(uint32_t addr, Clock::time_point now) {
  // A bucket of new_accounts_per_address_per_hour tokens, refilled evenly over the hour.
  Address& a = addrs_[addr];
  if (a.tokens < 0) a.tokens = cfg_.newAccountsPerAddressPerHour, a.refilled = now;
  refill(a, now);
  if (a.tokens < 1) return false;
  a.tokens -= 1;
  return true;
}

// The delay doubles with each failure from the threshold on, up to the maximum. With a threshold
// of 3 and a base of 500 ms, failures 3, 4 and 5 give 500, 1000 and 2000 ms. Capping the shift at
// 30 keeps an int base within 64 bits.
PeerLimits::Clock::duration PeerLimits::delayFor(int failures) const {
  if (failures < cfg_.loginDelayAfterFails) return Clock::duration::zero();
  const int doublings = std::min(failures - cfg_.loginDelayAfterFails, 30);
  const long long ms = std::min<long long>(static_cast<long long>(cfg_.loginDelayBaseMs) << doublings,
                                           cfg_.loginDelayMaxMs);
  return std::chrono::milliseconds(ms);
}

bool PeerLimits::expired(const Failures& f, Clock::time_point now) const {
  return f.count == 0 || now - f.last > std::chrono::seconds(cfg_.loginFailWindowS);
}

// The longer of the address's and the account's waits counts; expired failures add none.
PeerLimits::Clock::duration PeerLimits::loginWait(uint32_t addr, int64_t accountId, Clock::time_point now) const {
  Clock::duration wait = Clock::duration::zero();
  auto consider = [&](const Failures& f) {
    if (!expired(f, now) && f.notBefore > now) wait = std::max(wait, f.notBefore - now);
  };
  if (const auto a = addrs_.find(addr); a != addrs_.end()) consider(a->second.fails);
  if (const auto b = accounts_.find(accountId); b != accounts_.end()) consider(b->second);
  return wait;
}

void PeerLimits::claimSlot(Failures& f, Clock::time_point now) const {
  if (expired(f, now)) return;
  const Clock::duration d = delayFor(f.count);
  if (d > Clock::duration::zero()) f.notBefore = now + d;
}

void PeerLimits::loginStarted(uint32_t addr, int64_t accountId, Clock::time_point now) {
  if (const auto a = addrs_.find(addr); a != addrs_.end()) claimSlot(a->second.fails, now);
  if (const auto b = accounts_.find(accountId); b != accounts_.end()) claimSlot(b->second, now);
}

void PeerLimits::noteFailure(Failures& f, Clock::time_point now) const {
  if (expired(f, now)) f = Failures{};
  ++f.count;
  f.last = now;
  // Taking the maximum keeps a later slot that a parallel login has already claimed.
  f.notBefore = std::max(f.notBefore, now + delayFor(f.count));
}

void PeerLimits::loginFailed(uint32_t addr, int64_t accountId, Clock::time_point now) {
  noteFailure(addrs_[addr].fails, now);
  noteFailure(accounts_[accountId], now);
}

// The address keeps its failures, so one good login does not clear its record for other accounts.
void PeerLimits::loginSucceeded(int64_t accountId) { accounts_.erase(accountId); }

void PeerLimits::refill(Address& a, Clock::time_point now) const {
  if (a.tokens < 0) return;
  const double capacity = cfg_.newAccountsPerAddressPerHour;
  const double hours = std::chrono::duration<double>(now - a.refilled).count() / 3600.0;
  a.tokens = std::min(capacity, a.tokens + hours * capacity);
  a.refilled = now;
}

bool PeerLimits::idle(const Address& a) const {
  // A bucket that is not full still remembers recent accounts; keep it.
  const bool bucketFull = a.tokens < 0 || a.tokens >= cfg_.newAccountsPerAddressPerHour;
  return a.connections == 0 && a.hashes == 0 && bucketFull && a.fails.count == 0;
}

void PeerLimits::forgetIfIdle(uint32_t addr) {
  const auto it = addrs_.find(addr);
  if (it != addrs_.end() && idle(it->second)) addrs_.erase(it);
}

void PeerLimits::sweep(Clock::time_point now) {
  std::erase_if(accounts_, [&](const auto& e) { return expired(e.second, now); });
  for (auto it = addrs_.begin(); it != addrs_.end();) {
    Address& a = it->second;
    // Expired failures and the bucket are brought up to date first, since idle() looks at the
    // stored values and knows no time.
    if (expired(a.fails, now)) a.fails = Failures{};
    refill(a, now);
    if (idle(a)) it = addrs_.erase(it);
    else ++it;
  }
}

}  // namespace srv
