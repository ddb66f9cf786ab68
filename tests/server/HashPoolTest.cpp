// The hashing pool on its own, driven as the server's loop drives it: epoll
// on readyFd(), then collect(). Its workers are child processes of the test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/HashPool.h"

namespace srv {
namespace {

using namespace std::chrono_literals;
using Kind = HashJob::Kind;

// The cheapest settings libsodium allows: only the tests that need a busy
// worker pay for it, through the stored strings below.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_MIN;
constexpr std::size_t kMem = crypto_pwhash_MEMLIMIT_MIN;

PasswordHasher Hasher() { return PasswordHasher(kOps, kMem); }

HashJob Job(uint64_t ticket, Kind kind, std::string_view password, std::string stored = {}) {
  HashJob job;
  job.ticket = ticket;
  job.kind = kind;
  job.password = Secret(password);
  job.text = std::move(stored);
  return job;
}

// A stored string whose check makes `passes` passes over the least memory
// (a microsecond or two each): 10'000'000 keep a worker busy for many seconds.
std::string CostlyStored(unsigned long passes) {
  std::string s = Hasher().hash("password");
  const auto at = s.find(",t=1,");
  EXPECT_NE(at, std::string::npos) << s;
  if (at != std::string::npos) s.replace(at, 5, ",t=" + std::to_string(passes) + ",");
  return s;
}

// The pool's answers, gathered as the server's loop gathers them.
class Driver {
 public:
  explicit Driver(HashPool& pool) : pool_(pool), epollFd_(epoll_create1(EPOLL_CLOEXEC)) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    EXPECT_EQ(epoll_ctl(epollFd_, EPOLL_CTL_ADD, pool_.readyFd(), &ev), 0);
  }
  ~Driver() { close(epollFd_); }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Collects until every ticket of `tickets` is back; each must come back
  // once, and nothing else may come back.
  std::map<uint64_t, HashJob> Until(const std::set<uint64_t>& tickets) {
    std::map<uint64_t, HashJob> got;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (got.size() < tickets.size() && std::chrono::steady_clock::now() < deadline) {
      epoll_event ev{};
      if (epoll_wait(epollFd_, &ev, 1, 1000) <= 0) continue;
      for (HashJob& job : pool_.collect()) {
        const uint64_t ticket = job.ticket;
        EXPECT_TRUE(tickets.count(ticket)) << "unknown ticket " << ticket;
        EXPECT_TRUE(got.emplace(ticket, std::move(job)).second) << "ticket " << ticket << " came back twice";
      }
    }
    EXPECT_EQ(got.size(), tickets.size()) << "jobs still out";
    return got;
  }

  HashJob One(HashJob job) {
    const uint64_t ticket = job.ticket;
    pool_.submit(std::move(job));
    auto got = Until({ticket});
    return got.count(ticket) ? std::move(got[ticket]) : HashJob{};
  }

 private:
  HashPool& pool_;
  int epollFd_;
};

// True once `pid` is no child of ours: exited and reaped (by the pool).
bool Reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }

char StateOf(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const auto paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

// Where the descriptors of `pid` from 3 on lead ("socket:[123]", a path, ...).
std::map<int, std::string> DescriptorsOf(pid_t pid) {
  std::map<int, std::string> fds;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const int fd = std::atoi(e.path().filename().c_str());
    if (fd < 3) continue;
    const auto target = std::filesystem::read_symlink(e.path(), ec);
    if (!ec) fds[fd] = target.string();
  }
  return fds;
}

// Workers left running by a failed check are killed, so the pool's
// destructor does not wait out a costly job. Only unreaped children are
// signalled: their pids cannot have been reused.
struct KillOnExit {
  std::vector<pid_t> pids;
  ~KillOnExit() {
    for (const pid_t pid : pids)
      if (waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGKILL);
  }
};

template <class Done>
bool WaitFor(Done done, std::chrono::seconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class HashPoolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InitCrypto()); }
};

TEST_F(HashPoolTest, EveryJobComesBackOnceWithItsResult) {
  const PasswordHasher hasher = Hasher();
  const std::string right = hasher.hash("right");
  const std::string empty = hasher.hash("");
  struct Case {
    Kind kind;
    std::string password;
    std::string stored;
    bool ok;
  };
  const std::vector<Case> cases = {
      {Kind::Hash, "same", "", true},
      {Kind::Verify, "right", right, true},
      {Kind::Verify, "wrong", right, false},
      {Kind::Verify, "", right, false},
      {Kind::Hash, "", "", true},
      {Kind::Verify, "", empty, true},
      {Kind::Verify, "x", empty, false},
      {Kind::Verify, "right", "not a stored string", false},
      {Kind::Verify, "right", "", false},
  };
  HashPool pool(3, kOps, kMem);
  ASSERT_EQ(pool.workerPids().size(), 3u);
  Driver driver(pool);

  // The first three jobs go to three idle workers: hashes of one password.
  std::map<uint64_t, const Case*> sent;
  uint64_t ticket = 1;
  for (int i = 0; i < 3; ++i, ++ticket) {
    sent[ticket] = &cases[0];
    pool.submit(Job(ticket, Kind::Hash, "same"));
  }
  for (int round = 0; round < 12; ++round)
    for (const Case& c : cases) {
      sent[ticket] = &c;
      pool.submit(Job(ticket++, c.kind, c.password, c.stored));
    }
  std::set<uint64_t> tickets;
  for (const auto& [t, c] : sent) tickets.insert(t);
  auto got = driver.Until(tickets);
  ASSERT_EQ(got.size(), sent.size());

  std::set<std::string> sameHashes;
  for (auto& [t, job] : got) {
    const Case& c = *sent[t];
    SCOPED_TRACE("ticket " + std::to_string(t) + " password '" + c.password + "'");
    EXPECT_EQ(job.kind, c.kind);
    EXPECT_EQ(job.ok, c.ok);
    EXPECT_FALSE(job.failed) << "every job ran";
    EXPECT_TRUE(job.password.view().empty()) << "the password was wiped when it was handed on";
    if (c.kind != Kind::Hash) continue;
    EXPECT_TRUE(hasher.verify(job.text, c.password)) << job.text;
    EXPECT_FALSE(hasher.verify(job.text, c.password + "!"));
    if (t <= 3) sameHashes.insert(job.text);
  }
  EXPECT_EQ(sameHashes.size(), 3u) << "every worker salts afresh";
}

TEST_F(HashPoolTest, InputsBeyondTheLimitsFailWithoutRunning) {
  const std::string longest(HashPool::kMaxPasswordBytes, 'p');
  const std::string tooLong(HashPool::kMaxPasswordBytes + 1, 'p');
  HashPool pool(2, kOps, kMem);
  Driver driver(pool);

  // At the limit a password is hashed and checked like any other.
  HashJob made = driver.One(Job(1, Kind::Hash, longest));
  ASSERT_TRUE(made.ok);
  EXPECT_TRUE(driver.One(Job(2, Kind::Verify, longest, made.text)).ok);

  pool.submit(Job(3, Kind::Hash, tooLong));
  pool.submit(Job(4, Kind::Verify, tooLong, made.text));
  pool.submit(Job(5, Kind::Verify, "p", std::string(kHashTextBytes, '$')));
  pool.submit(Job(6, Kind::Verify, "p", std::string(kHashTextBytes - 1, '$')));
  auto got = driver.Until({3, 4, 5, 6});
  for (auto& [t, job] : got) {
    SCOPED_TRACE("ticket " + std::to_string(t));
    EXPECT_FALSE(job.ok);
    EXPECT_EQ(job.failed, t != 6) << "refused here, or (the longest stored string) checked and found wrong";
    EXPECT_TRUE(job.password.view().empty());
  }
  EXPECT_TRUE(got[3].text.empty()) << "a failed hash carries no string";
  // The pool still works after refusing them.
  EXPECT_TRUE(driver.One(Job(7, Kind::Verify, longest, made.text)).ok);
}

TEST_F(HashPoolTest, KilledWorkerFailsItsJobsAndIsReplaced) {
  HashPool pool(1, kOps, kMem);
  Driver driver(pool);
  const std::vector<pid_t> before = pool.workerPids();
  ASSERT_EQ(before.size(), 1u);
  KillOnExit guard{before};

  // The first job keeps the worker busy far longer than the test: every job
  // is still held by the worker when it dies.
  pool.submit(Job(1, Kind::Verify, "password", CostlyStored(20'000'000)));
  for (uint64_t t = 2; t <= 5; ++t) pool.submit(Job(t, t % 2 ? Kind::Verify : Kind::Hash, "password", CostlyStored(1)));
  ASSERT_EQ(kill(before[0], SIGKILL), 0);

  auto got = driver.Until({1, 2, 3, 4, 5});
  for (auto& [t, job] : got) {
    SCOPED_TRACE("ticket " + std::to_string(t));
    EXPECT_FALSE(job.ok);
    EXPECT_TRUE(job.failed);
    if (job.kind == Kind::Hash) {
      EXPECT_TRUE(job.text.empty());
    }
  }
  EXPECT_TRUE(Reaped(before[0])) << "the dead worker is reaped, not left a zombie";

  // The next job starts a new worker.
  HashJob after = driver.One(Job(6, Kind::Hash, "after"));
  EXPECT_TRUE(after.ok);
  EXPECT_TRUE(Hasher().verify(after.text, "after"));
  const std::vector<pid_t> now = pool.workerPids();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_NE(now[0], before[0]);
}

TEST_F(HashPoolTest, DestructorLeavesNoWorkerBehind) {
  std::vector<pid_t> pids;
  {
    HashPool pool(2, kOps, kMem);
    pids = pool.workerPids();
    ASSERT_EQ(pids.size(), 2u);
    // A job of some length running on each worker, more sent ahead than the
    // workers take at once, the rest waiting in the pool.
    pool.submit(Job(1, Kind::Verify, "password", CostlyStored(100'000)));
    pool.submit(Job(2, Kind::Verify, "password", CostlyStored(100'000)));
    for (uint64_t t = 3; t < 3 + 3 * HashPool::kJobsAheadPerWorker; ++t) pool.submit(Job(t, Kind::Hash, "password"));
  }
  for (const pid_t pid : pids) EXPECT_TRUE(Reaped(pid)) << "worker " << pid;
}

TEST_F(HashPoolTest, DestructorWaitsOnlyForTheJobInHand) {
  const auto mine = [] { return DescriptorsOf(getpid()); };
  const auto before = mine();
  auto pool = std::make_unique<HashPool>(1, kOps, kMem);
  Driver driver(*pool);
  ASSERT_TRUE(driver.One(Job(1, Kind::Hash, "warm")).ok);
  const pid_t worker = pool->workerPids().at(0);
  KillOnExit guard{{worker}};
  int poolEnd = -1;  // the pool's end of the worker's socket
  std::string poolEndLink;
  for (const auto& [fd, target] : mine())
    if (!before.count(fd) && target.starts_with("socket:")) poolEnd = fd, poolEndLink = target;
  ASSERT_GE(poolEnd, 0);

  // Held still, the worker gets a cheap job and a costly one behind it.
  ASSERT_EQ(kill(worker, SIGSTOP), 0);
  ASSERT_TRUE(WaitFor([&] { return StateOf(worker) == 'T'; }));
  pool->submit(Job(2, Kind::Verify, "password", CostlyStored(1)));
  pool->submit(Job(3, Kind::Verify, "password", CostlyStored(40'000'000)));

  std::atomic<bool> destroyed = false;
  std::thread destroyer([&] {
    pool.reset();
    destroyed = true;
  });
  // Once the pool has closed its end, the worker may go on.
  const bool closed = WaitFor([&] {
    const auto fds = mine();
    return !fds.count(poolEnd) || fds.at(poolEnd) != poolEndLink;
  });
  kill(worker, SIGCONT);
  const bool returned = WaitFor([&] { return destroyed.load(); }, 30s);
  if (!returned) kill(worker, SIGKILL);
  destroyer.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(returned) << "the worker went on to the job behind the one it held";
  EXPECT_TRUE(Reaped(worker));
}

TEST_F(HashPoolTest, WorkersHoldOnlyTheirOwnSocket) {
  // Opened without close-on-exec, as a server's database or listening socket may be.
  const std::string path = ::testing::TempDir() + "/hashpool-outside-" + std::to_string(getpid());
  const int file = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  struct stat st {};
  ASSERT_EQ(fstat(listener, &st), 0);
  const std::string listenerLink = "socket:[" + std::to_string(st.st_ino) + "]";

  HashPool pool(2, kOps, kMem);
  Driver driver(pool);
  // Two jobs at once go to both idle workers; answered, both are past their start.
  pool.submit(Job(1, Kind::Hash, "a"));
  pool.submit(Job(2, Kind::Hash, "b"));
  driver.Until({1, 2});
  const std::vector<pid_t> pids = pool.workerPids();
  KillOnExit guard{pids};  // a worker holding another's socket would keep it from ever seeing its end close
  ASSERT_EQ(pids.size(), 2u);
  for (const pid_t pid : pids) {
    const auto fds = DescriptorsOf(pid);
    SCOPED_TRACE("worker " + std::to_string(pid));
    ASSERT_EQ(fds.size(), 1u) << "only its socket, not the pool's descriptors nor another worker's";
    EXPECT_TRUE(fds.begin()->second.starts_with("socket:")) << fds.begin()->second;
    EXPECT_NE(fds.begin()->second, listenerLink);
  }
  close(listener);
  close(file);
  unlink(path.c_str());
}

}  // namespace
}  // namespace srv
