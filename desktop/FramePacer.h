#pragma once
// Keeps the frame loop at its rate in real time. Between frames it waits on
// the frame wake, so a frame asked for by another thread (an answer from the
// server) runs at once instead of at its turn. That frame is the next one
// taken early, never an extra one: a frame never starts before the one
// before it was due, so the rate, and the game time per frame, stay as they
// are.
#include <chrono>

#include "engine/FrameWake.h"

namespace desk {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(eng::FrameWake& wake) : wake_(wake) {}

  // After a frame has run: returns when the next one is due, or earlier
  // when woken. The first frame, and the first after a stall of more than
  // five frames, start the count again.
  void waitForNext(double frameSeconds);

 private:
  eng::FrameWake& wake_;
  Clock::time_point nextFrame_{};  // when the frame that just ran was due
};

}  // namespace desk
