/*
 * Spreads the calls fn(0) to fn(n - 1) over the pool's threads and the caller, which returns once
 * they are done. The job sits in shared fields set under the mutex, and threads claim blocks of
 * indexes from a common counter.
 */
#include "server/WritePool.h"

namespace srv {
namespace {
constexpr size_t kItemsPerTake = 8;  // connections a thread takes at once
}  // namespace

WritePool::WritePool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WritePool::~WritePool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  start_.notify_all();
  for (auto& t : threads_) t.join();
}

void WritePool::runItems() {
  for (;;) {
    const size_t first = next_.fetch_add(kItemsPerTake);
    if (first >= count_) return;
    const size_t end = std::min(count_, first + kItemsPerTake);
    for (size_t i = first; i < end; ++i) (*fn_)(i);
  }
}

void WritePool::forEach(size_t n, const std::function<void(size_t)>& fn) {
  if (threads_.empty() || n <= kItemsPerTake) {
    for (size_t i = 0; i < n; ++i) fn(i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    fn_ = &fn;
    count_ = n;
    next_ = 0;
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
  }
  start_.notify_all();
  runItems();
  std::unique_lock lock(mutex_);
  // Waits for threads, not items: each must have left runItems before fn goes away or the next job
  // resets the counter.
  done_.wait(lock, [this] { return busy_ == 0; });
  fn_ = nullptr;
}

void WritePool::work() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // The generation tells a new job from one this thread has already worked on.
      start_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    runItems();
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace srv
