// The per-address and per-account bookkeeping on a clock of the test's own.
#include <gtest/gtest.h>

#include "server/Descriptors.h"
#include "server/PeerLimits.h"

namespace srv {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// These tests check the limits kept for each address and account, the parsing of the settings
// behind them, and how many connections fit the descriptor limit. Connections and password hashes
// are counted up and given back, whereas new accounts and login waits depend on time. The tests
// pass that time in themselves, so hours go by without sleeping. Calls within a test build on each
// other, since they share one PeerLimits object.
class PeerLimitsTest : public ::testing::Test {
 protected:
  // The limits are tiny so that a few calls reach them.
  PeerLimitsTest() {
    cfg_.maxConnectionsPerAddress = 2;
    cfg_.pwhashQueuePerAddress = 1;
    cfg_.newAccountsPerAddressPerHour = 2;
    cfg_.loginDelayAfterFails = 2;
    cfg_.loginDelayBaseMs = 1000;
    cfg_.loginDelayMaxMs = 3000;
    cfg_.loginFailWindowS = 60;
  }
  // It has to stand before limits_: members are built in the order they are declared, and limits_
  // is built from it.
  ServerConfig cfg_;
  PeerLimits limits_{cfg_};
  // The zero point of a test; later moments are offsets from it.
  PeerLimits::Clock::time_point t0_ = PeerLimits::Clock::now();
};

TEST_F(PeerLimitsTest, ConnectionsAndHashesArePerAddressAndGivenBack) {
  EXPECT_TRUE(limits_.openConnection(1));
  EXPECT_TRUE(limits_.openConnection(1));
  EXPECT_FALSE(limits_.openConnection(1));
  EXPECT_TRUE(limits_.openConnection(2));
  limits_.closeConnection(1);
  EXPECT_TRUE(limits_.openConnection(1));

  EXPECT_TRUE(limits_.startHash(1));
  EXPECT_FALSE(limits_.startHash(1));
  EXPECT_TRUE(limits_.startHash(2));
  limits_.endHash(1);
  EXPECT_TRUE(limits_.startHash(1));

  // Gives back exactly what is still held: two connections for address 1, one for address 2, and
  // one hash for each.
  for (uint32_t a : {1u, 1u, 2u}) limits_.closeConnection(a);
  for (uint32_t a : {1u, 2u}) limits_.endHash(a);
  EXPECT_EQ(limits_.trackedAddresses(), 0u) << "idle addresses are forgotten";
}

TEST_F(PeerLimitsTest, NewAccountTokensRefillOverTheHour) {
  EXPECT_TRUE(limits_.takeNewAccount(7, t0_));
  EXPECT_TRUE(limits_.takeNewAccount(7, t0_));
  // Two an hour is one token every 1800 s, so after 60 s only a thirtieth of one has come back.
  EXPECT_FALSE(limits_.takeNewAccount(7, t0_ + seconds(60)));
  EXPECT_TRUE(limits_.takeNewAccount(8, t0_)) << "another address has its own";
  EXPECT_TRUE(limits_.takeNewAccount(7, t0_ + seconds(1800))) << "two an hour: one back after half an hour";
  // The token regained at 1800 s is already spent, and one second adds almost nothing.
  EXPECT_FALSE(limits_.takeNewAccount(7, t0_ + seconds(1801)));
}

TEST_F(PeerLimitsTest, FailuresGrowTheWaitUpToItsMaximumAndAreForgotten) {
  const uint32_t addr = 3;
  const int64_t account = 42;
  EXPECT_EQ(limits_.loginWait(addr, account, t0_), milliseconds(0));
  limits_.loginFailed(addr, account, t0_);
  EXPECT_EQ(limits_.loginWait(addr, account, t0_), milliseconds(0)) << "the first failure is free";
  limits_.loginFailed(addr, account, t0_);
  // The wait begins with the second failure, as loginDelayAfterFails is 2, and starts at the base
  // of 1000 ms.
  EXPECT_EQ(limits_.loginWait(addr, account, t0_), milliseconds(1000));
  EXPECT_EQ(limits_.loginWait(addr + 1, account, t0_), milliseconds(1000)) << "the account counts from any address";
  EXPECT_EQ(limits_.loginWait(addr, account + 1, t0_), milliseconds(1000)) << "the address counts for any account";
  EXPECT_EQ(limits_.loginWait(addr + 1, account + 1, t0_), milliseconds(0));

  // The moment the first wait ends, when another attempt is allowed.
  auto t = t0_ + milliseconds(1000);
  // Starting a check opens a new wait before its outcome is known, so parallel attempts cannot all
  // use the same free moment. It is seen here from another address, through the account alone.
  limits_.loginStarted(addr, account, t);
  EXPECT_EQ(limits_.loginWait(addr + 1, account, t), milliseconds(1000)) << "a check in flight claims the slot";
  limits_.loginFailed(addr, account, t);
  // The third failure doubles the wait to 2000 ms; further ones are held at the 3000 ms maximum.
  EXPECT_EQ(limits_.loginWait(addr, account, t), milliseconds(2000));
  limits_.loginFailed(addr, account, t);
  limits_.loginFailed(addr, account, t);
  EXPECT_EQ(limits_.loginWait(addr, account, t), milliseconds(3000)) << "capped";

  limits_.loginSucceeded(account);
  EXPECT_EQ(limits_.loginWait(addr + 1, account, t), milliseconds(0)) << "success clears the account";
  EXPECT_EQ(limits_.loginWait(addr, account, t), milliseconds(3000)) << "but not the address";

  // 61 s is just past the 60 s window, so the sweep drops the address, the last entry still
  // counting failures.
  limits_.sweep(t + seconds(61));
  EXPECT_EQ(limits_.loginWait(addr, account, t + seconds(61)), milliseconds(0));
  EXPECT_EQ(limits_.trackedAddresses(), 0u);
  EXPECT_EQ(limits_.trackedAccounts(), 0u);
}

// Each row names a key, the field it must fill, one accepted value and the nearest values outside
// the range. For accept_backoff_ms these are 9 and 10001, so 10 to 10000 is allowed.
TEST(PeerLimitsConfig, KeysParseWithinTheirRanges) {
  struct Case {
    const char* key;
    int ServerConfig::*field;
    int good, tooLow, tooHigh;
  } cases[] = {
      {"max_connections_per_address", &ServerConfig::maxConnectionsPerAddress, 5, 0, 100001},
      {"keepalive_idle_s", &ServerConfig::keepaliveIdleS, 30, 0, 7201},
      {"keepalive_interval_s", &ServerConfig::keepaliveIntervalS, 5, 0, 601},
      {"keepalive_count", &ServerConfig::keepaliveCount, 3, 0, 31},
      {"accept_backoff_ms", &ServerConfig::acceptBackoffMs, 50, 9, 10001},
      {"log_lines_per_min", &ServerConfig::logLinesPerMin, 7, 0, 1000001},
      {"anonymous_log_lines_per_min", &ServerConfig::anonymousLogLinesPerMin, 7, 0, 1000001},
      {"unusable_requests_per_min", &ServerConfig::unusableRequestsPerMin, 7, 0, 1000001},
      {"new_accounts_per_address_per_hour", &ServerConfig::newAccountsPerAddressPerHour, 2, 0, 1000001},
      {"login_delay_after_fails", &ServerConfig::loginDelayAfterFails, 4, 0, 1000001},
      {"login_delay_base_ms", &ServerConfig::loginDelayBaseMs, 0, -1, 60001},
      {"login_delay_max_ms", &ServerConfig::loginDelayMaxMs, 500, -1, 600001},
      {"login_fail_window_s", &ServerConfig::loginFailWindowS, 60, 0, 86401},
      {"pwhash_queue_per_address", &ServerConfig::pwhashQueuePerAddress, 2, 0, 100001},
  };
  for (const auto& k : cases) {
    // A new configuration for each row keeps one key's value from hiding another's failure.
    ServerConfig c;
    std::string err;
    ASSERT_TRUE(ParseConfigText(std::string(k.key) + " = " + std::to_string(k.good) + "\n", c, err)) << err;
    EXPECT_EQ(c.*k.field, k.good) << k.key;
    for (int bad : {k.tooLow, k.tooHigh})
      EXPECT_FALSE(ParseConfigText(std::string(k.key) + " = " + std::to_string(bad) + "\n", c, err)) << k.key << bad;
  }
}

// The result is the smaller of the wanted number and the descriptor limit less the reserve, but at
// least 1: a limit of 10 still gives 1. A limit of -1 counts as no limit and leaves the 4096 as
// asked.
TEST(DescriptorsTest, ConnectionsFitBesideTheReserve) {
  EXPECT_EQ(ConnectionsWithin(4096, 1048576), 4096);
  EXPECT_EQ(ConnectionsWithin(4096, 1024), 1024 - kReservedDescriptors);
  EXPECT_EQ(ConnectionsWithin(4096, 10), 1);
  EXPECT_EQ(ConnectionsWithin(4096, -1), 4096);
  EXPECT_GT(RaiseDescriptorLimit(), 0);
}

}  // namespace
}  // namespace srv
