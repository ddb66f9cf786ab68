/*
 * Checks that a notice ends a wait, whether it comes before the wait or during it, and that one
 * wait uses it up.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/FrameWake.h"

using namespace std::chrono_literals;
using Clock = eng::FrameWake::Clock;

TEST(FrameWake, ANoticeEndsTheWaitAndIsTakenByIt) {
  eng::FrameWake wake;
  EXPECT_FALSE(wake.waitUntil(Clock::now())) << "no notice yet";
  wake.notify();
  EXPECT_TRUE(wake.waitUntil(Clock::now() + 1h)) << "a notice given before the wait ends it at once";
  EXPECT_FALSE(wake.waitUntil(Clock::now())) << "the wait took the notice";
}

TEST(FrameWake, ANoticeFromAnotherThreadEndsAWaitUnderWay) {
  eng::FrameWake wake;
  std::thread other([&] {
    std::this_thread::sleep_for(20ms);
    wake.notify();
  });
  // Returning true means the notice came; running into the 10 s limit would give false.
  EXPECT_TRUE(wake.waitUntil(Clock::now() + 10s));
  other.join();
}
