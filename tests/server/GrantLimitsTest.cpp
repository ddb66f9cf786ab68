// Gold package limits per role: a minute's and a day's count, the ledger's
// counts taken over, and one log line per window of refusals.
#include <gtest/gtest.h>

#include "server/GrantLimits.h"

namespace {

using srv::GrantLimits;
using V = GrantLimits::Verdict;

// Buys once if allowed; the verdict.
V Buy(GrantLimits& g, int64_t role, int64_t minute, int day) {
  const V v = g.check(role, minute, day);
  if (v == V::Allowed) g.granted(role, minute, day);
  return v;
}

TEST(GrantLimitsTest, MinuteAndDayLimitsEachRefuseAndLogOncePerWindow) {
  GrantLimits g(2, 3);
  const int day = 20270105;
  const struct {
    int64_t minute;
    V expected;
  } steps[] = {
      {100, V::Allowed}, {100, V::Allowed}, {100, V::RefusedFirst}, {100, V::Refused},  // the minute's two
      {101, V::Allowed},                                                                 // a new minute: the day's third
      {101, V::RefusedFirst}, {102, V::Refused},  // the day is used up: one line for the rest of it
  };
  int i = 0;
  for (const auto& s : steps) EXPECT_EQ(Buy(g, 7, s.minute, day), s.expected) << "step " << i++;
  EXPECT_EQ(Buy(g, 8, 102, day), V::Allowed) << "another role has its own counts";
  EXPECT_EQ(Buy(g, 7, 103, day + 1), V::Allowed) << "a new day";
}

TEST(GrantLimitsTest, CountsFromTheLedgerCount) {
  GrantLimits g(5, 3);
  EXPECT_FALSE(g.known(7));
  g.load(7, 100, 1, 20270105, 2);
  EXPECT_TRUE(g.known(7));
  EXPECT_EQ(Buy(g, 7, 100, 20270105), V::Allowed);
  EXPECT_EQ(Buy(g, 7, 100, 20270105), V::RefusedFirst) << "two from the ledger and one now make the day's three";
}

}  // namespace
