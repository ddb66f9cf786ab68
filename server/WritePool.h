#pragma once
// A few threads that help the event loop write a busy turn's answers: most
// of a socket write is the kernel's work, and one thread would spend the
// turn on it alone. forEach runs on the pool and the caller and returns once
// every item is done; between calls the threads wait, holding nothing.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace srv {

class WritePool {
 public:
  // `threads` beside the caller; 0 runs everything on the caller.
  explicit WritePool(int threads);
  ~WritePool();
  WritePool(const WritePool&) = delete;
  WritePool& operator=(const WritePool&) = delete;

  int threads() const { return static_cast<int>(threads_.size()); }
  // Calls `fn(i)` once for each i in [0, n), from any of the threads.
  void forEach(size_t n, const std::function<void(size_t)>& fn);

 private:
  void work();
  void runItems();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(size_t)>* fn_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  int busy_ = 0;            // threads still working on this call
  uint64_t generation_ = 0;  // one per call
  bool quit_ = false;
};

}  // namespace srv
