#include "desktop/FramePacer.h"

#include <thread>

namespace desk {

void FramePacer::waitForNext(double frameSeconds) {
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds));
  const auto now = Clock::now();
  if (nextFrame_ == Clock::time_point{} || now - nextFrame_ > 5 * frame) {
    // The next frame is due a frame from now.
    nextFrame_ = now + frame;
    wake_.waitUntil(nextFrame_);
    return;
  }
  // A frame taken early starts no sooner than the one before it was due.
  if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
  nextFrame_ += frame;
  wake_.waitUntil(nextFrame_);
}

}  // namespace desk
