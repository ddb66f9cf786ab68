#include "server/HashPool.h"

#include <sodium.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <stdexcept>

namespace srv {

Secret::Secret(std::string_view text) : bytes_(text.begin(), text.end()) {}

Secret::Secret(Secret&& o) noexcept : bytes_(std::move(o.bytes_)) { o.bytes_.clear(); }

Secret& Secret::operator=(Secret&& o) noexcept {
  if (this != &o) {
    wipe();
    bytes_ = std::move(o.bytes_);
    o.bytes_.clear();
  }
  return *this;
}

void Secret::wipe() {
  // The buffer never grows after construction, so no unwiped copy is left behind.
  if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
  bytes_.clear();
}

HashPool::HashPool(int threads, unsigned long long opsLimit, std::size_t memLimit) : hasher_(opsLimit, memLimit) {
  readyFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (readyFd_ < 0) throw std::runtime_error("cannot create the hashing pool's eventfd");
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

HashPool::~HashPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  close(readyFd_);
}

void HashPool::submit(HashJob job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

std::vector<HashJob> HashPool::collect() {
  uint64_t count;
  [[maybe_unused]] auto r = read(readyFd_, &count, sizeof count);  // resets the counter
  std::vector<HashJob> out;
  std::lock_guard lock(mutex_);
  out.swap(done_);
  return out;
}

void HashPool::work() {
  for (;;) {
    HashJob job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    if (job.kind == HashJob::Kind::Hash) {
      job.text = hasher_.hash(job.password.view());
      job.ok = !job.text.empty();
    } else {
      job.ok = hasher_.verify(job.text, job.password.view());
    }
    job.password.wipe();
    {
      std::lock_guard lock(mutex_);
      done_.push_back(std::move(job));
    }
    // Written after the job is in done_, so the loop's collect() finds it.
    const uint64_t one = 1;
    [[maybe_unused]] auto r = write(readyFd_, &one, sizeof one);
  }
}

}  // namespace srv
