/*
 * Runs callbacks for ready descriptors and due timers, turn by turn. runOnce() sleeps in epoll
 * until an event, the nearest timer or a wake-up, then serves descriptors and timers between one
 * pair of hooks and the backlog between another. Timers live in two places: the heap orders them
 * by time, the map holds their callbacks, and an id absent from the map counts as cancelled.
 */
#include "server/EventLoop.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace srv {

EventLoop::EventLoop() {
  epfd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epfd_ < 0 || wakeFd_ < 0) throw std::runtime_error("cannot create the event loop");
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = wakeFd_;
  epoll_ctl(epfd_, EPOLL_CTL_ADD, wakeFd_, &ev);
}

EventLoop::~EventLoop() {
  close(wakeFd_);
  close(epfd_);
}

bool EventLoop::add(int fd, uint32_t events, FdCallback cb) {
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  if (epoll_ctl(epfd_, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
  fds_[fd] = std::move(cb);
  return true;
}

bool EventLoop::modify(int fd, uint32_t events) {
  epoll_event ev{};
  ev.events = events;
  ev.data.fd = fd;
  return epoll_ctl(epfd_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void EventLoop::remove(int fd) {
  epoll_ctl(epfd_, EPOLL_CTL_DEL, fd, nullptr);
  fds_.erase(fd);
}

EventLoop::TimerId EventLoop::addTimer(std::chrono::milliseconds delay, TimerCallback cb) {
  const TimerId id = nextTimer_++;
  timers_[id] = std::move(cb);
  heap_.push({Clock::now() + delay, id});
  return id;
}

// The heap entry stays behind and is dropped once it reaches the top.
void EventLoop::cancelTimer(TimerId id) { timers_.erase(id); }

void EventLoop::setTurnHooks(std::function<void()> begin, std::function<void()> end) {
  turnBegin_ = std::move(begin);
  turnEnd_ = std::move(end);
}

int EventLoop::nextTimeoutMs() {
  while (!heap_.empty() && !timers_.count(heap_.top().id)) heap_.pop();  // cancelled
  if (heap_.empty()) return -1;
  // Rounded up: 0.4 ms cut to 0 would make epoll return at once, over and over, until the timer is
  // due.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(heap_.top().when - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60000));
}

void EventLoop::runDueTimers() {
  // Read once, so a timer that a callback adds with a positive delay waits for a later turn.
  const auto t = Clock::now();
  while (!heap_.empty() && heap_.top().when <= t) {
    const TimerId id = heap_.top().id;
    heap_.pop();
    auto it = timers_.find(id);
    if (it == timers_.end()) continue;
    TimerCallback cb = std::move(it->second);
    // Erased before the call, since the callback may add or cancel timers and so change the map.
    timers_.erase(it);
    cb();
  }
}

void EventLoop::setBacklog(std::function<bool()> waiting, std::function<void()> serve) {
  backlogWaiting_ = std::move(waiting);
  serveBacklog_ = std::move(serve);
}

bool EventLoop::run() {
  running_ = true;
  while (running_)
    if (!runOnce(-1)) return false;
  return true;
}

bool EventLoop::runOnce(int maxWaitMs) {
  int timeout = nextTimeoutMs();
  // A timeout of -1 means no timer: with maxWaitMs 50 it becomes 50, while a timer due in 20 ms
  // keeps 20.
  if (maxWaitMs >= 0 && (timeout < 0 || timeout > maxWaitMs)) timeout = maxWaitMs;
  if (backlogWaiting_ && backlogWaiting_()) timeout = 0;
  const int n = epoll_wait(epfd_, events_.data(), static_cast<int>(events_.size()), timeout);
  // A signal only ends the turn early, before a hook has run.
  if (n < 0) return errno == EINTR;
  if (turnBegin_) turnBegin_();
  for (int i = 0; i < n; ++i) {
    const int fd = events_[static_cast<size_t>(i)].data.fd;
    if (fd == wakeFd_) {
      uint64_t v;
      [[maybe_unused]] auto r = read(wakeFd_, &v, sizeof v);
      continue;
    }
    auto it = fds_.find(fd);
    if (it == fds_.end()) continue;  // removed earlier in this turn
    FdCallback cb = it->second;      // the callback may remove itself
    cb(events_[static_cast<size_t>(i)].events);
  }
  runDueTimers();
  if (turnEnd_) turnEnd_();
  // The backlog's turn comes after what was ready, so its answers and its
  // commit do not hold back theirs.
  if (backlogWaiting_ && backlogWaiting_()) {
    if (turnBegin_) turnBegin_();
    serveBacklog_();
    if (turnEnd_) turnEnd_();
  }
  return true;
}

void EventLoop::stop() {
  running_ = false;
  // Adding to the eventfd makes it readable, which ends a blocked epoll_wait; running_ is already
  // false by then.
  const uint64_t one = 1;
  [[maybe_unused]] auto r = write(wakeFd_, &one, sizeof one);
}

}  // namespace srv
