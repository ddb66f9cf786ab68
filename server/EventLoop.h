#pragma once
// One epoll loop: file descriptors with callbacks, a timer heap driven by the
// epoll timeout, hooks around each turn, work that waits for the others (a
// backlog), and a thread-safe stop.
#include <sys/epoll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace srv {

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using FdCallback = std::function<void(uint32_t events)>;
  using TimerCallback = std::function<void()>;
  using TimerId = uint64_t;

  EventLoop();
  ~EventLoop();
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Registers `fd` (not owned) for `events`; false when epoll refuses it.
  bool add(int fd, uint32_t events, FdCallback cb);
  bool modify(int fd, uint32_t events);
  void remove(int fd);

  TimerId addTimer(std::chrono::milliseconds delay, TimerCallback cb);
  void cancelTimer(TimerId id);

  // Called at the start and end of every turn that handled something.
  void setTurnHooks(std::function<void()> begin, std::function<void()> end);

  // Work served after everyone else: while `waiting()`, each turn is followed
  // by a turn of its own (between the same hooks) that calls `serve()`, and
  // the next wait for events does not block.
  void setBacklog(std::function<bool()> waiting, std::function<void()> serve);

  // Runs until stop(); returns false when epoll failed.
  bool run();
  // One turn: waits at most `maxWaitMs` (-1: until the next timer or event),
  // handles what is ready and the due timers. For drivers of their own (the
  // fuzz target); false when epoll failed.
  bool runOnce(int maxWaitMs);
  // Safe from any thread and from a signal handler's thread.
  void stop();

  Clock::time_point now() const { return Clock::now(); }

 private:
  int nextTimeoutMs();
  void runDueTimers();

  struct TimerEntry {
    Clock::time_point when;
    TimerId id;
    bool operator>(const TimerEntry& o) const { return when != o.when ? when > o.when : id > o.id; }
  };

  int epfd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> running_{false};
  std::unordered_map<int, FdCallback> fds_;
  std::priority_queue<TimerEntry, std::vector<TimerEntry>, std::greater<>> heap_;
  std::unordered_map<TimerId, TimerCallback> timers_;
  TimerId nextTimer_ = 1;
  std::function<void()> turnBegin_, turnEnd_;
  std::function<bool()> backlogWaiting_;
  std::function<void()> serveBacklog_;
  std::vector<epoll_event> events_ = std::vector<epoll_event>(1024);  // a busy turn commits once for many requests
};

}  // namespace srv
