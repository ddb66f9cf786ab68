// The loop's backlog: served in a turn of its own after what was ready, and
// while it waits the loop does not block for events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/EventLoop.h"

namespace lwtest {
namespace {

using namespace std::chrono_literals;

TEST(EventLoopTest, TheBacklogHasATurnOfItsOwnAfterWhatWasReady) {
  srv::EventLoop loop;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<std::string> seen;
  int waiting = 0;  // backlog items
  loop.setTurnHooks([&] { seen.push_back("begin"); }, [&] { seen.push_back("end"); });
  loop.setBacklog([&] { return waiting > 0; }, [&] {
    seen.push_back("backlog");
    --waiting;
  });
  ASSERT_TRUE(loop.add(fds[0], EPOLLIN, [&](uint32_t) {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    seen.push_back("ready");
    waiting = 2;  // a request that has to wait for the others
  }));
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  ASSERT_TRUE(loop.runOnce(-1));
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "ready", "end", "begin", "backlog", "end"}));

  // Nothing ready and no timer: with the backlog waiting the loop does not block.
  seen.clear();
  loop.addTimer(2s, [] {});
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(loop.runOnce(-1));
  EXPECT_LT(std::chrono::steady_clock::now() - began, 1s);
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end", "begin", "backlog", "end"}));

  // Served: no turn of its own any more.
  seen.clear();
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  waiting = 0;
  loop.remove(fds[0]);
  ASSERT_TRUE(loop.add(fds[0], EPOLLIN, [&](uint32_t) {
    char c;
    ASSERT_EQ(read(fds[0], &c, 1), 1);
    seen.push_back("ready");
  }));
  ASSERT_TRUE(loop.runOnce(-1));
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "ready", "end"}));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace lwtest
