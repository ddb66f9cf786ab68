// Broadcast receivers are written once per tick: those that get a line after
// their slice was taken wait for the next tick, so a tick's flush ends.
#include <gtest/gtest.h>

#include <map>

#include "server/BatchReceivers.h"

namespace srv {
namespace {

TEST(BatchReceivers, ATicksFlushEndsWhileLinesKeepComingAndWritesEachReceiverOnce) {
  BatchReceivers r;
  std::map<uint64_t, bool> waiting;  // the connection's own flag: gathered once until written
  auto line = [&](uint64_t id) {
    if (!waiting[id]) {
      waiting[id] = true;
      r.gather(id);
    }
  };
  for (uint64_t id = 1; id <= 300; ++id) line(id);
  EXPECT_FALSE(r.due()) << "nothing is due before the tick";
  r.tick();
  std::map<uint64_t, int> written;
  int slices = 0;
  while (r.due() && slices < 100) {
    ++slices;
    for (const uint64_t id : r.take(128)) {
      waiting[id] = false;
      ++written[id];
    }
    for (uint64_t id = 1; id <= 300; ++id) line(id);  // every receiver hears another line meanwhile
  }
  EXPECT_EQ(slices, 3) << "300 receivers in slices of 128";
  EXPECT_EQ(written.size(), 300u);
  for (const auto& [id, n] : written) EXPECT_EQ(n, 1) << "receiver " << id;
  EXPECT_TRUE(r.take(128).empty());

  r.tick();  // the lines that came meanwhile
  size_t next = 0;
  while (r.due()) next += r.take(128).size();
  EXPECT_EQ(next, 300u);
}

TEST(BatchReceivers, ReceiversStillDueAtATickStayAheadOfTheNewOnes) {
  BatchReceivers r;
  for (uint64_t id = 1; id <= 5; ++id) r.gather(id);
  r.tick();
  EXPECT_EQ(r.take(2).size(), 2u);
  r.gather(9);
  r.tick();  // a slow flush: 3, 4 and 5 are still due
  const auto rest = r.take(10);
  EXPECT_EQ(std::vector<uint64_t>(rest.begin(), rest.end()), (std::vector<uint64_t>{3, 4, 5, 9}));
  EXPECT_FALSE(r.due());
}

}  // namespace
}  // namespace srv
