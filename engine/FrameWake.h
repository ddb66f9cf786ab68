#pragma once
// Lets another thread ask for the next frame at once: the receive thread, when
// an answer has come, so that it shows without waiting out the frame. The host
// waits on it between frames; the engine itself never waits on it.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace eng {

class FrameWake {
 public:
  using Clock = std::chrono::steady_clock;

  // The one the host waits on.
  static FrameWake& instance();

  // Any thread.
  void notify();
  // Waits until `deadline`, or less when a notice has come since the last
  // wait returned; true when one had.
  bool waitUntil(Clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool notified_ = false;
};

}  // namespace eng
