#include "server/HashPool.h"

#include <signal.h>
#include <sodium.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <span>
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

namespace {

// A batch: the number of jobs (two bytes, little-endian), then each job: its
// kind, the password's length (two bytes), the stored string's length (one
// byte; verify only), the password and the string. An answer, one message per
// job in the batch's order: 1 or 0, the microseconds it took (four bytes),
// then (for a new hash) the string without its NUL. On seqpacket sockets.
constexpr char kKindHash = 'h';
constexpr char kKindVerify = 'v';
constexpr std::size_t kBatchHead = 2;
constexpr std::size_t kJobHead = 4;
constexpr std::size_t kMaxJobBytes = kJobHead + HashPool::kMaxPasswordBytes + kHashTextBytes;
constexpr std::size_t kMaxBatchBytes = kBatchHead + HashPool::kJobsAheadPerWorker * kMaxJobBytes;
constexpr std::size_t kAnswerHead = 5;
constexpr std::size_t kMaxAnswer = kAnswerHead + kHashTextBytes;

std::size_t Get16(const char* p) {
  return static_cast<uint8_t>(p[0]) | static_cast<std::size_t>(static_cast<uint8_t>(p[1])) << 8;
}

void CloseFrom(int first, int last) {
  if (first > last) return;
  if (close_range(static_cast<unsigned>(first), static_cast<unsigned>(last), 0) == 0) return;
  rlimit rl{};
  const int top = getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < 65536 ? static_cast<int>(rl.rlim_cur) : 65536;
  for (int fd = first; fd <= std::min(last, top); ++fd) close(fd);
}

// The worker's first steps after fork: only its socket stays open (the
// listening socket and the database belong to the server), the terminal's
// interrupt and hang-up are the server's to handle, and no signal is held back.
void PrepareWorker(int fd) {
  CloseFrom(3, fd - 1);
  CloseFrom(fd + 1, INT32_MAX);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGHUP, &ignore, nullptr);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGTERM, &byDefault, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs the job of `batch` at `at` and moves `at` past it (to the end when
// the batch is cut short). `answer` gets the result and the new string;
// returns the answer's length.
std::size_t RunJob(const PasswordHasher& hasher, std::span<const char> batch, std::size_t& at,
                   std::span<char, kMaxAnswer> answer) {
  answer[0] = 0;
  std::size_t bytes = kAnswerHead;
  if (at + kJobHead > batch.size()) {
    at = batch.size();
    return bytes;
  }
  const char kind = batch[at];
  const std::size_t passBytes = Get16(&batch[at + 1]);
  const std::size_t textBytes = static_cast<uint8_t>(batch[at + 3]);
  const std::size_t end = at + kJobHead + passBytes + textBytes;
  if (end > batch.size()) {
    at = batch.size();
    return bytes;
  }
  const std::string_view password(&batch[at + kJobHead], passBytes);
  const std::string_view text(&batch[at + kJobHead + passBytes], textBytes);
  at = end;
  if (kind == kKindHash) {
    const std::span<char, kHashTextBytes> made(answer.data() + kAnswerHead, kHashTextBytes);
    if (hasher.hashInto(made, password)) {
      answer[0] = 1;
      bytes += strnlen(made.data(), made.size());
    }
  } else if (kind == kKindVerify) {
    answer[0] = hasher.verify(text, password) ? 1 : 0;
  }
  return bytes;
}

// Runs in the forked worker, which may have been forked from a threaded
// server: nothing here allocates or takes a lock, so no lock another thread
// held at the fork can stop it. Exits when the server closes its end, at the
// latest once the job in hand is done.
[[noreturn]] void WorkerMain(int fd, const PasswordHasher& hasher) {
  PrepareWorker(fd);
  static std::array<char, kMaxBatchBytes> in;
  std::array<char, kMaxAnswer> answer{};
  for (;;) {
    const ssize_t n = recv(fd, in.data(), in.size(), 0);
    if (n == 0) _exit(0);
    if (n < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    const std::span<const char> batch(in.data(), static_cast<std::size_t>(n));
    const std::size_t count = batch.size() >= kBatchHead ? Get16(batch.data()) : 0;
    std::size_t at = kBatchHead;
    for (std::size_t i = 0; i < count; ++i) {  // every job is answered, a malformed one with 0
      const auto began = std::chrono::steady_clock::now();
      const std::size_t bytes = RunJob(hasher, batch, at, answer);
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);
      const auto cost = static_cast<uint32_t>(std::clamp<long long>(us.count(), 1, INT32_MAX));
      for (int k = 0; k < 4; ++k) answer[static_cast<std::size_t>(1 + k)] = static_cast<char>(cost >> (8 * k));
      ssize_t sent;
      while ((sent = ::send(fd, answer.data(), bytes, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
      }
      if (sent < 0) _exit(0);  // the pool has gone: the jobs sent after this one are not run
    }
    sodium_memzero(in.data(), batch.size());
  }
}

HashJob Failed(HashJob job) {
  job.password.wipe();
  if (job.kind == HashJob::Kind::Hash) job.text.clear();
  job.ok = false;
  job.failed = true;
  return job;
}

bool Fits(const HashJob& job) {
  return job.password.view().size() <= HashPool::kMaxPasswordBytes &&
         (job.kind == HashJob::Kind::Hash || job.text.size() < kHashTextBytes);
}

std::size_t JobBytes(const HashJob& job) {
  return kJobHead + job.password.view().size() + (job.kind == HashJob::Kind::Verify ? job.text.size() : 0);
}

}  // namespace

HashPool::HashPool(int workers, unsigned long long opsLimit, std::size_t memLimit)
    : hasher_(opsLimit, memLimit), workers_(static_cast<std::size_t>(std::max(workers, 1))) {
  // Before the fork: libsodium picks its fastest argon2 code when it starts,
  // and workers forked before that would hash with the slow portable code.
  if (!InitCrypto()) throw std::runtime_error("libsodium cannot start");
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  failedFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = failedFd_;
  if (epollFd_ < 0 || failedFd_ < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, failedFd_, &ev) != 0) {
    if (epollFd_ >= 0) close(epollFd_);
    if (failedFd_ >= 0) close(failedFd_);
    throw std::runtime_error("cannot create the hashing pool's descriptors");
  }
  // Now, while the server is small: a fork shares the server's memory until
  // the server writes it.
  for (Worker& w : workers_) start(w);
}

HashPool::~HashPool() {
  for (Worker& w : workers_) stop(w);
  close(failedFd_);
  close(epollFd_);
}

bool HashPool::start(Worker& w) {
  std::array<int, 2> sv{};
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv.data()) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) WorkerMain(sv[1], hasher_);
  close(sv[1]);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = sv[0];
  if (pid < 0 || epoll_ctl(epollFd_, EPOLL_CTL_ADD, sv[0], &ev) != 0) {
    close(sv[0]);  // a worker that was forked sees its end close and exits
    if (pid > 0) waitpid(pid, nullptr, 0);
    return false;
  }
  w.pid = pid;
  w.fd = sv[0];
  return true;
}

void HashPool::stop(Worker& w) {
  if (w.fd < 0) return;
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, w.fd, nullptr);
  close(w.fd);
  // It exits after the job it may be working on.
  while (waitpid(w.pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  w.fd = -1;
  w.pid = -1;
  w.full = false;
  for (; !w.jobs.empty(); w.jobs.pop_front()) fail(std::move(w.jobs.front()));
}

void HashPool::fail(HashJob job) {
  failed_.push_back(Failed(std::move(job)));
  const uint64_t one = 1;
  [[maybe_unused]] auto r = write(failedFd_, &one, sizeof one);
}

void HashPool::submit(HashJob job) {
  if (!Fits(job)) return fail(std::move(job));
  queue_.push_back(std::move(job));
  dispatch();
}

HashPool::Worker* HashPool::pick() {
  Worker* busy = nullptr;   // the least loaded of those with work and room under the backlog
  Worker* idle = nullptr;
  Worker* least = nullptr;  // every worker is over the backlog
  for (Worker& w : workers_) {
    if (w.fd < 0 || w.full || w.jobs.size() >= kJobsAheadPerWorker) continue;
    if (!least || w.jobs.size() < least->jobs.size()) least = &w;
    if (w.jobs.empty()) {
      if (!idle) idle = &w;
    } else if (costUs_ > 0 && static_cast<long>(w.jobs.size() + 1) * costUs_ <= kBacklogUs &&
               (!busy || w.jobs.size() < busy->jobs.size())) {
      busy = &w;
    }
  }
  return busy ? busy : idle ? idle : least;
}

std::size_t HashPool::share(const Worker& w) const {
  // As many of the queued jobs as fit its backlog, one when the cost is not known yet.
  const auto underBacklog = costUs_ > 0 ? static_cast<std::size_t>(kBacklogUs / costUs_) : 0;
  const std::size_t want = underBacklog > w.jobs.size() ? underBacklog - w.jobs.size() : 1;
  return std::min({want, queue_.size(), kJobsAheadPerWorker - w.jobs.size()});
}

bool HashPool::sendBatch(Worker& w, std::size_t count) {
  std::vector<char> msg(kBatchHead);
  std::size_t n = 0;
  for (; n < count && n < queue_.size() && msg.size() + JobBytes(queue_[n]) <= kMaxBatchBytes; ++n) {
    const HashJob& job = queue_[n];
    const std::string_view password = job.password.view();
    const std::string_view text = job.kind == HashJob::Kind::Verify ? std::string_view(job.text) : std::string_view();
    msg.push_back(job.kind == HashJob::Kind::Hash ? kKindHash : kKindVerify);
    msg.push_back(static_cast<char>(password.size() & 0xff));
    msg.push_back(static_cast<char>(password.size() >> 8));
    msg.push_back(static_cast<char>(text.size()));
    msg.insert(msg.end(), password.begin(), password.end());
    msg.insert(msg.end(), text.begin(), text.end());
  }
  msg[0] = static_cast<char>(n & 0xff);
  msg[1] = static_cast<char>(n >> 8);
  ssize_t sent;
  while ((sent = ::send(w.fd, msg.data(), msg.size(), MSG_NOSIGNAL | MSG_DONTWAIT)) < 0 && errno == EINTR) {
  }
  const int error = errno;
  sodium_memzero(msg.data(), msg.size());
  if (sent != static_cast<ssize_t>(msg.size())) {
    if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK)) w.full = true;
    else stop(w);  // its socket failed: the worker is gone
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    queue_.front().password.wipe();
    w.jobs.push_back(std::move(queue_.front()));
    queue_.pop_front();
  }
  return true;
}

void HashPool::dispatch() {
  if (queue_.empty()) return;
  for (Worker& w : workers_)  // a worker that is gone is replaced
    if (w.fd < 0) start(w);
  while (!queue_.empty()) {
    Worker* w = pick();
    if (!w) break;  // all full: collect() sends the rest as answers free room
    sendBatch(*w, share(*w));  // on failure the worker is marked full or stopped
  }
  const bool anyRunning = std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.fd >= 0; });
  for (; !anyRunning && !queue_.empty(); queue_.pop_front()) fail(std::move(queue_.front()));  // none could start
}

bool HashPool::busy() const {
  return !queue_.empty() || !failed_.empty() ||
         std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.jobs.empty(); });
}

std::vector<HashJob> HashPool::collect() {
  uint64_t count;
  [[maybe_unused]] auto r = read(failedFd_, &count, sizeof count);  // resets the counter
  std::vector<HashJob> out;
  for (Worker& w : workers_) {
    while (w.fd >= 0) {
      std::array<char, kMaxAnswer + 1> answer{};
      const ssize_t n = recv(w.fd, answer.data(), answer.size(), MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n < 0 && errno == EINTR) continue;
      const auto bytes = static_cast<std::size_t>(std::max<ssize_t>(n, 0));
      if (bytes < kAnswerHead || bytes > kMaxAnswer || w.jobs.empty()) {
        // Gone (or speaking out of turn): its jobs fail, and a new worker takes its place.
        stop(w);
        break;
      }
      uint32_t cost = 0;
      for (int k = 0; k < 4; ++k) cost |= static_cast<uint32_t>(static_cast<uint8_t>(answer[static_cast<std::size_t>(1 + k)])) << (8 * k);
      costUs_ = costUs_ == 0 ? static_cast<long>(cost) : (7 * costUs_ + static_cast<long>(cost)) / 8;
      HashJob job = std::move(w.jobs.front());
      w.jobs.pop_front();
      w.full = false;
      job.ok = answer[0] == 1;
      if (job.kind == HashJob::Kind::Hash) {
        job.text = job.ok ? std::string(answer.data() + kAnswerHead, bytes - kAnswerHead) : std::string();
        job.ok = job.ok && !job.text.empty();
      }
      out.push_back(std::move(job));
    }
  }
  dispatch();
  for (HashJob& job : failed_) out.push_back(std::move(job));
  failed_.clear();
  return out;
}

std::vector<pid_t> HashPool::workerPids() const {
  std::vector<pid_t> pids;
  for (const Worker& w : workers_)
    if (w.fd >= 0) pids.push_back(w.pid);
  return pids;
}

}  // namespace srv
