#pragma once
// The receivers of broadcast lines, written once per batch tick. A tick takes
// the receivers gathered since the tick before; the flush then hands them out
// in slices over the next loop turns. A receiver that gets a line after its
// slice was taken waits for the next tick, so a tick's flush ends even while
// lines keep coming, and each receiver is written at most once per tick.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace srv {

class BatchReceivers {
 public:
  // A receiver got a line; the caller adds each receiver once until its
  // slice is taken.
  void gather(uint64_t id) { next_.push_back(id); }

  // The batch closes: what was gathered is due, after what is still due.
  void tick() {
    due_.erase(due_.begin(), due_.begin() + static_cast<long>(first_));
    first_ = 0;
    due_.insert(due_.end(), next_.begin(), next_.end());
    next_.clear();
  }

  // Up to `max` due receivers; valid until the next call.
  std::span<const uint64_t> take(size_t max) {
    const size_t n = std::min(max, due_.size() - first_);
    const std::span<const uint64_t> slice(due_.data() + first_, n);
    first_ += n;
    return slice;
  }

  bool due() const { return first_ < due_.size(); }

 private:
  std::vector<uint64_t> next_;  // gathered for the next tick
  std::vector<uint64_t> due_;   // this tick's, from `first_` on
  size_t first_ = 0;
};

}  // namespace srv
