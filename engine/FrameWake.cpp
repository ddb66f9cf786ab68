/*
 * Keeps a notice in a flag under a mutex until a wait consumes it, so an early one counts and
 * several merge into one.
 */
#include "engine/FrameWake.h"

namespace eng {

FrameWake& FrameWake::instance() {
  static FrameWake wake;
  return wake;
}

void FrameWake::notify() {
  {
    std::lock_guard lock(mutex_);
    notified_ = true;
  }
  cv_.notify_all();
}

bool FrameWake::waitUntil(Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool woken = cv_.wait_until(lock, deadline, [this] { return notified_; });
  notified_ = false;
  return woken;
}

}  // namespace eng
