#pragma once
// Lines per second for the whole server: a bucket that holds one second's
// lines and refills evenly, so a burst takes at most a second's worth and a
// steady stream is held to the rate.
#include <algorithm>
#include <chrono>

namespace srv {

class LineBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes one line at `now`; false when the budget is spent.
  bool take(Clock::time_point now, int perSecond) {
    const double full = perSecond;
    if (!started_) {
      started_ = true;
      tokens_ = full;
    } else {
      const double elapsed = std::chrono::duration<double>(now - last_).count();
      tokens_ = std::min(full, tokens_ + std::max(0.0, elapsed) * perSecond);
    }
    last_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

 private:
  bool started_ = false;
  double tokens_ = 0;
  Clock::time_point last_{};
};

}  // namespace srv
