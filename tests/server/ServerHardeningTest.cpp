// Hostile and broken peers, on loopback: too many connections from one
// address, an exhausted descriptor table, floods of requests the server
// cannot use, mass sign-up and password guessing across connections. Each
// test sets its own limits (the test default lifts them) and checks that an
// honest player at another address is still served.
#include <arpa/inet.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/Log.h"
#include "server/GameServer.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr const char* kAttacker = "127.0.0.2";
constexpr const char* kHonest = "127.0.0.3";
constexpr const char* kOther = "127.0.0.4";

// Nothing starts the server on its own here: a test, or the SetUp of a derived fixture, calls
// Start with its limits first, because From and LogCount dereference server_. Clients are locals
// of the tests, so they close before the server is destroyed.
class HardeningTest : public ::testing::Test {
 protected:
  void Start(const std::string& config) {
    server_ = std::make_unique<ServerProcess>(config);
    ASSERT_TRUE(server_->Start()) << server_->LogText();
  }

  // A failed connect is recorded but does not end the test, since a gtest ASSERT needs a function
  // returning void. The caller gets a client either way.
  std::unique_ptr<GameClient> From(const char* addr) {
    auto c = std::make_unique<GameClient>();
    EXPECT_TRUE(c->Connect(server_->Port(), addr)) << addr;
    return c;
  }

  // True when the connection gets the answer to a ping.
  static bool Served(GameClient& c) {
    // A finished connect proves little, as the kernel completes the handshake before the server
    // accepts. Only an answer shows that the server took the connection; a refused one ends here
    // as false.
    c.Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
    auto got = c.Until(MSG_STOC_AddGameConnect_Result);
    return got && got->back().firstInt() == 1;
  }

  // INT32_MIN stands for no answer in time. It lies below every result code, so both the equality
  // checks and the "greater than" checks of the tests fail on it.
  static int32_t ResultOf(GameClient& c, uint32_t id, milliseconds timeout = std::chrono::seconds(3)) {
    auto got = c.Until(id, timeout);
    return got ? got->back().firstInt() : INT32_MIN;
  }

  // Counts occurrences in a snapshot of the log, so lines written after the call are missed. Tests
  // that need a line to be there wait for it first.
  size_t LogCount(const std::string& what) const {
    const std::string log = server_->LogText();
    size_t n = 0;
    for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
    return n;
  }

  std::unique_ptr<ServerProcess> server_;
};

TEST_F(HardeningTest, ConnectionsPerAddressAreCapped) {
  Start("max_connections_per_address = 3\n");
  std::vector<std::unique_ptr<GameClient>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(From(kAttacker));
    // Waiting for the answer makes sure this connection is accepted and counted before the next
    // one arrives.
    ASSERT_TRUE(Served(*held.back())) << i;
  }
  // The connect itself still succeeds, because the kernel does it; the refusal shows as the server
  // closing the connection.
  auto fourth = From(kAttacker);
  EXPECT_TRUE(fourth->ServerClosed());
  EXPECT_TRUE(server_->WaitForLog("connection refused"));

  auto honest = From(kHonest);
  EXPECT_TRUE(Served(*honest));

  // A closed connection gives its place back (once the server has noticed).
  held.pop_back();
  // The server may handle the new connection before it sees the old one close, so a refusal is
  // retried up to 100 times. Each try closes at the end of its round and holds no place for long.
  bool servedAgain = false;
  for (int i = 0; i < 100 && !servedAgain; ++i) {
    auto again = From(kAttacker);
    servedAgain = Served(*again);
  }
  EXPECT_TRUE(servedAgain);
}

// The kernel's view of the server's end of a connection: "tr" (2 = keepalive
// timer) and "tm->when" (clock ticks) from /proc/net/tcp.
bool KeepaliveTimer(uint16_t serverPort, uint16_t clientPort, long& ticksLeft) {
  std::ifstream in("/proc/net/tcp");
  std::string line;
  // Drops the header row of the table.
  std::getline(in, line);
  char local[32], remote[32];
  // The kernel prints ports as four upper-case hex digits, so port 8080 is matched as ":1F90".
  std::snprintf(local, sizeof local, ":%04X", serverPort);
  std::snprintf(remote, sizeof remote, ":%04X", clientPort);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string sl, loc, rem, st, queues, timer;
    f >> sl >> loc >> rem >> st >> queues >> timer;
    if (loc.size() < 5 || rem.size() < 5) continue;
    // Both ends are on this machine and so both are in the table. Server port as local and client
    // port as remote picks the server's end; the client's own socket has them the other way round.
    if (loc.compare(loc.size() - 5, 5, local) != 0 || rem.compare(rem.size() - 5, 5, remote) != 0) continue;
    const auto colon = timer.find(':');
    // The field reads like "02:0001E208": timer kind, then ticks left, both in hex. With 100 ticks
    // a second, 1E208 is 123400 ticks, or 1234 s. Any other kind means no keepalive is pending,
    // and ticksLeft stays unset.
    if (colon == std::string::npos || std::stoi(timer.substr(0, colon), nullptr, 16) != 2) return false;
    ticksLeft = std::stol(timer.substr(colon + 1), nullptr, 16);
    return true;
  }
  return false;
}

TEST_F(HardeningTest, IdleConnectionsHaveKeepaliveWithTheConfiguredIdleTime) {
  Start("keepalive_idle_s = 1234\n");
  auto c = From(kHonest);
  ASSERT_TRUE(Served(*c));
  sockaddr_in me{};
  socklen_t len = sizeof me;
  // The kernel chose the client's port at connect, so it has to be asked for; it comes in network
  // byte order, hence ntohs below.
  ASSERT_EQ(getsockname(c->Fd(), reinterpret_cast<sockaddr*>(&me), &len), 0);
  long ticks = 0;
  ASSERT_TRUE(KeepaliveTimer(server_->Port(), ntohs(me.sin_port), ticks)) << "no keepalive timer on the server side";
  const long hz = sysconf(_SC_CLK_TCK);
  // The timer counts down from the last traffic, so the rest is at most 1234 s. The lower bound
  // leaves 234 s for a slow run.
  EXPECT_GT(ticks, 1000 * hz);  // the configured 1234 s, not the system's 7200 s
  EXPECT_LE(ticks, 1234 * hz);
}

// With 200 descriptors allowed the log must name 168 connections, 32 fewer than the limit. The
// child reports through its exit code, since gtest failures recorded in it would not reach the
// parent.
TEST(DescriptorLimitTest, MaxConnectionsIsLoweredToWhatTheHardLimitAllows) {
  // In a child: a hard limit can be lowered but not raised again.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit low{200, 200};
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or be flushed twice.
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(3);
    bool logged = false;
    // The sink must be in place before the server is built, because the line is expected from its
    // constructor.
    eng::SetLogSink([&](std::string_view line) {
      logged = logged || line.find("max_connections lowered from 4096 to 168") != std::string_view::npos;
    });
    char dir[] = "/tmp/lw-fdlimit-XXXXXX";
    if (!mkdtemp(dir)) _exit(4);
    srv::ServerOptions o;
    o.dbPath = std::string(dir) + "/server.db";
    o.assetDir = LW_TEST_ASSET_DIR;
    int code = 0;
    {
      // The inner scope destroys the server before its folder is removed.
      srv::GameServer server(o);
      code = logged ? 0 : 1;
    }
    std::filesystem::remove_all(dir);
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no log line, 3/4: the child could not set up";
}

size_t OpenDescriptors(pid_t pid) {
  size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) (void)e, ++n;
  return n;
}

// Brings this network namespace's loopback up or down.
bool SetLoopback(bool up) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq ifr{};
  std::snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "lo");
  // The current flags are read first so that only IFF_UP changes. Any datagram socket serves as
  // the handle for these interface calls.
  bool ok = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  if (ok) {
    ifr.ifr_flags = static_cast<short>(up ? (ifr.ifr_flags | IFF_UP) : (ifr.ifr_flags & ~IFF_UP));
    ok = ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  }
  if (fd >= 0) close(fd);
  return ok;
}

// In a network namespace of its own: a logged-in peer whose packets stop
// (loopback down) is found by keepalive, and its account may log in again.
int VanishedPeerChild() {
  // Done in a forked child so that the test process keeps its own network. Without the right to
  // create a namespace the step gives 77, which the parent turns into a skip.
  if (unshare(CLONE_NEWNET) != 0) return 77;
  // A new namespace starts with its loopback down. The server is started after this point and so
  // inherits the namespace.
  if (!SetLoopback(true)) return 2;
  ServerProcess server("keepalive_idle_s = 1\nkeepalive_interval_s = 1\nkeepalive_count = 2\n");
  if (!server.Start()) return 3;
  GameClient phone;
  if (!phone.Connect(server.Port())) return 4;
  phone.DeviceLogin("phone");
  auto first = phone.Until(MSG_STOC_UserLogOn_Result);
  if (!first || first->back().firstInt() != -4) return 5;
  // The phone's socket stays open and no closing packet can arrive, so only keepalive can reveal
  // the loss: 1 s idle and two probes 1 s apart, about 3 s against the 15 s allowed.
  if (!SetLoopback(false)) return 6;
  const bool found = server.WaitForLog("closed: socket error", std::chrono::seconds(15));
  // Loopback must be up again for the second login to connect.
  SetLoopback(true);
  if (!found) return 7;
  GameClient again;
  if (!again.Connect(server.Port())) return 8;
  again.DeviceLogin("phone");
  auto second = again.Until(MSG_STOC_UserLogOn_Result);
  return second && second->back().firstInt() == -4 ? 0 : 9;  // -3 would be "online elsewhere"
}

TEST(KeepaliveTest, AVanishedPeerIsClosedAndItsAccountFreed) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // VanishedPeerChild returns before _exit is called, so the destructors of its server and clients
  // have run by then.
  if (child == 0) _exit(VanishedPeerChild());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace for this user";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see VanishedPeerChild for the step";
}

long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  // The process name, field 2, may contain spaces, so parsing starts after its last closing
  // bracket. Skipping the bracket and a space leads to field 3, where the loop starts counting; 14
  // and 15 are user and system time.
  std::istringstream f(s.substr(s.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && f >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

TEST_F(HardeningTest, OutOfDescriptorsTheListenerRestsAndServesAgain) {
  Start("accept_backoff_ms = 100\n");
  auto honest = From(kHonest);
  ASSERT_TRUE(Served(*honest));
  // Leave the running server five spare descriptors.
  const pid_t pid = server_->Pid();
  const size_t open = OpenDescriptors(pid);
  // The limit is set on the running process, a little above what it has open, so 20 connections
  // are sure to exhaust it.
  const rlimit tight{open + 5, open + 5};
  ASSERT_EQ(prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);

  std::vector<std::unique_ptr<GameClient>> flood;
  for (int i = 0; i < 20; ++i) flood.push_back(From(kAttacker));
  ASSERT_TRUE(server_->WaitForLog("cannot accept"));
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long used = CpuTicks(pid) - before;
  // A connection that cannot be accepted stays queued and keeps the listener ready, so a loop
  // without a pause would use the whole second. At 100 ticks a second the bound is 50 ticks.
  EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 2) << "the loop spins while accept fails";
  EXPECT_TRUE(Served(*honest)) << "a connection already open is served";

  flood.clear();
  bool served = false;
  for (int i = 0; i < 50 && !served; ++i) {
    auto late = From(kOther);
    served = Served(*late);
  }
  EXPECT_TRUE(served) << "new connections are accepted again";
}

TEST_F(HardeningTest, UnusableRequestsAreLoggedSparinglyAndCloseTheConnection) {
  Start("log_lines_per_min = 5\nunusable_requests_per_min = 30\n");
  auto honest = From(kHonest);
  ASSERT_GT(honest->Play("honest", "password", "Honest"), 0);

  struct Case {
    const char* what;
    bool logIn;
    srv::BodyWriter request;
  } cases[] = {
      {"unknown ids before login", false, srv::BodyWriter(4242)},
      {"world requests before login", false, OneText(MSG_CTOS_Chat, "hi")},
      {"unknown ids after login", true, srv::BodyWriter(4243)},
  };
  for (const auto& k : cases) {
    auto c = From(kAttacker);
    if (k.logIn) {
      c->DeviceLogin(std::string("flood-") + k.what);
      // Accepts -4, the code a login without a role gets, but not the INT32_MIN of a missing
      // answer.
      ASSERT_GT(ResultOf(*c, MSG_STOC_UserLogOn_Result), -5) << k.what;
    }
    // The log grows over all cases, so each case is judged by the difference from here.
    const size_t before = LogCount("unknown message");
    for (int i = 0; i < 200 && !c->Closed(); ++i) {
      c->Send(k.request);
      // Takes whatever has arrived without waiting, so that answers do not pile up while the flood
      // goes on.
      while (c->Next(milliseconds(0))) {
      }
    }
    EXPECT_TRUE(c->ServerClosed()) << k.what;
    EXPECT_TRUE(server_->WaitForLog("too many requests it cannot use")) << k.what;
    EXPECT_LE(LogCount("unknown message") - before, 5u) << k.what;
  }
  EXPECT_TRUE(server_->WaitForLog("log lines about it suppressed"));

  // Requests it may send, sent without end, are still logged sparingly.
  auto asker = From(kAttacker);
  // Fifty is more than the 30 unusable requests allowed, yet each must be answered: these count
  // against the log budget only.
  for (int i = 0; i < 50; ++i) {
    asker->Send(OneText(MSG_CTOS_Get_Pass, "nobody"));
    ASSERT_EQ(ResultOf(*asker, MSG_STOC_Get_Pass_Result), 0);
  }
  EXPECT_LE(LogCount("password recovery requested"), 5u);
  honest->Chat("still here");
  EXPECT_TRUE(honest->Until(MSG_STOC_Player_Gold));
}

// Purchases, deaths and revivals, each logged, sent as fast as a client can:
// the lines about one connection stay within its budget.
TEST_F(HardeningTest, EveryLineARoleCausesIsWithinItsConnectionsBudget) {
  // The plan holds six traps, one for each search below. With 20 purchases, 6 deaths and 6
  // revivals there are 32 events to log and room for 5 lines.
  Start("log_lines_per_min = 5\nbuy_gold_per_minute = 100\nstart_gold = 2000\nencounter_plan = trap:500, trap:500, trap:500, trap:500, "
        "trap:500, trap:500\n");
  auto c = From(kAttacker);
  ASSERT_GT(c->Play("spender", "password", "Spender"), 0);
  for (int i = 0; i < 20; ++i) {
    c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
    ASSERT_EQ(ResultOf(*c, MSG_STOC_Buy_Gold_Result), 1);
  }
  for (int i = 0; i < 6; ++i) {
    c->Send(srv::BodyWriter(MSG_CTOS_Map_Search));
    ASSERT_TRUE(c->Until(MSG_STOC_Player_Dead_Time));
    c->Send(srv::BodyWriter(MSG_CTOS_Revive));
    ASSERT_EQ(ResultOf(*c, MSG_STOC_Revive_Result), 1);
  }
  c->Close();
  ASSERT_TRUE(server_->WaitForLog("log lines about it suppressed"));
  EXPECT_LE(LogCount(" bought ") + LogCount(" died (") + LogCount(" revived ("), 5u);
}

TEST_F(HardeningTest, ConnectAndCloseFloodsShareOneLogBudget) {
  Start("anonymous_log_lines_per_min = 5\n");
  auto honest = From(kHonest);
  ASSERT_GT(honest->Play("honest", "password", "Honest"), 0);
  // The honest player's connection is part of this baseline, so returning to it means that the
  // flood's descriptors alone are gone.
  const size_t idle = OpenDescriptors(server_->Pid());
  for (int i = 0; i < 100; ++i) {
    auto c = From(kAttacker);
    ASSERT_TRUE(Served(*c));
  }
  // Every flood connection has been closed by the server once its descriptors are back.
  for (int i = 0; i < 500 && OpenDescriptors(server_->Pid()) > idle; ++i) usleep(10000);
  ASSERT_LE(OpenDescriptors(server_->Pid()), idle);
  const size_t closes = LogCount("closed: peer closed");
  EXPECT_LE(closes, 5u);
  honest->Chat("still here");
  EXPECT_TRUE(honest->Until(MSG_STOC_Player_Gold));
  honest.reset();  // a player's close line is not held back
  for (int i = 0; i < 500 && LogCount("closed: peer closed") == closes; ++i) usleep(10000);
  // Exactly one more: the honest player's line appears, and no held-back line of the flood turns
  // up late.
  EXPECT_EQ(LogCount("closed: peer closed"), closes + 1);
}

TEST_F(HardeningTest, NewAccountsPerAddressAreRationed) {
  Start("new_accounts_per_address_per_hour = 3\n");
  for (int i = 0; i < 3; ++i) {
    auto c = From(kAttacker);
    c->DeviceLogin("device-" + std::to_string(i));
    EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4) << "new account " << i;
  }
  auto more = From(kAttacker);
  more->DeviceLogin("device-3");
  // Result 0 is the refusal. The registration after it is refused too, so device logins and
  // registrations draw on the same ration of three.
  EXPECT_EQ(ResultOf(*more, MSG_STOC_UserLogOn_Result), 0);
  more->Register("another", "password");
  EXPECT_EQ(ResultOf(*more, MSG_STOC_UserRegister_Result), 0);
  more->DeviceLogin("device-0");  // an account it has already: not a new one
  EXPECT_EQ(ResultOf(*more, MSG_STOC_UserLogOn_Result), -4);

  auto honest = From(kHonest);
  honest->DeviceLogin("honest-device");
  EXPECT_EQ(ResultOf(*honest, MSG_STOC_UserLogOn_Result), -4);
  honest->Register("honest", "password");
  EXPECT_GT(ResultOf(*honest, MSG_STOC_UserRegister_Result), 0);
}

class GuessingTest : public HardeningTest {
 protected:
  void SetUp() override {
    // Two failures are free, then the wait doubles: 400 ms, 800 ms, 1600 ms, up to 5000 ms. The
    // fail limit of 100 is set high so that it does not interfere.
    Start("login_delay_after_fails = 2\nlogin_delay_base_ms = 400\nlogin_delay_max_ms = 5000\n"
          "login_fail_limit = 100\n");
    auto owner = From(kHonest);
    for (const char* name : {"victim", "first", "second", "third"}) {
      owner->Register(name, "password");
      ASSERT_GT(ResultOf(*owner, MSG_STOC_UserRegister_Result), 0) << name;
    }
  }

  // A login on a fresh connection from `addr`: its result and how long it took.
  std::pair<int32_t, milliseconds> Guess(const char* addr, const char* account, const char* password) {
    auto c = From(addr);
    // Timing starts once connected, so it covers the login alone. The 10 s allowed for the answer
    // exceed the longest configured delay of 5 s.
    const auto start = Clock::now();
    c->Login(account, password);
    const int32_t r = ResultOf(*c, MSG_STOC_UserLogOn_Result, std::chrono::seconds(10));
    return {r, std::chrono::duration_cast<milliseconds>(Clock::now() - start)};
  }
};

TEST_F(GuessingTest, WrongPasswordsForOneAccountSlowTheNextFromAnyAddress) {
  EXPECT_EQ(Guess("127.0.0.5", "victim", "guess-1").first, -2);
  EXPECT_EQ(Guess("127.0.0.6", "victim", "guess-2").first, -2);
  // Each address has failed once only; the account's count makes them wait, longer each time.
  const auto third = Guess("127.0.0.7", "victim", "guess-3");
  EXPECT_EQ(third.first, -2);
  // The expected wait is 400 ms, and 800 ms for the fourth guess, each with 50 ms of slack. Only
  // lower bounds are checked, since a busy machine can only add time.
  EXPECT_GE(third.second, milliseconds(350));
  const auto fourth = Guess("127.0.0.8", "victim", "guess-4");
  EXPECT_EQ(fourth.first, -2);
  EXPECT_GE(fourth.second, milliseconds(750));
  // The owner still gets in, after the wait.
  EXPECT_EQ(Guess(kHonest, "victim", "password").first, -4);
}

TEST_F(GuessingTest, WrongPasswordsFromOneAddressSlowItsNextForAnyAccount) {
  // Each account fails once only, so just the address's count reaches two and can delay the third
  // guess.
  EXPECT_EQ(Guess(kAttacker, "first", "guess-1").first, -2);
  EXPECT_EQ(Guess(kAttacker, "second", "guess-2").first, -2);
  const auto third = Guess(kAttacker, "third", "guess-3");
  EXPECT_EQ(third.first, -2);
  EXPECT_GE(third.second, milliseconds(350));
  EXPECT_EQ(Guess(kHonest, "third", "password").first, -4);
}

TEST_F(GuessingTest, AnEmptyPasswordIsAWrongOne) {
  EXPECT_EQ(Guess(kAttacker, "victim", "").first, -2);
}

TEST_F(GuessingTest, ParallelGuessesWaitForTheirTurn) {
  EXPECT_EQ(Guess(kAttacker, "victim", "guess-1").first, -2);
  EXPECT_EQ(Guess(kAttacker, "victim", "guess-2").first, -2);
  // Three at once: each claims the next slot, so the last waits for all of them.
  std::vector<std::unique_ptr<GameClient>> cs;
  const auto start = Clock::now();
  for (int i = 0; i < 3; ++i) {
    // The middle guess comes from another address, yet has to queue with the others, because the
    // account's count is shared.
    cs.push_back(From(i == 1 ? kOther : kAttacker));
    cs.back()->Login("victim", "wrong");
  }
  for (auto& c : cs) EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result, std::chrono::seconds(10)), -2);
  // The slots add up to 400 + 800 + 1600 = 2800 ms; with 150 ms of slack the last answer may not
  // come before 2650 ms.
  EXPECT_GE(Clock::now() - start, milliseconds(400 + 800 + 1600 - 150));
}

// Registrations whose connection closes before their hash is done: each drop
// is a line about a connection that never logged in, within their budget.
TEST_F(HardeningTest, DroppedHashingResultsShareTheAnonymousLogBudget) {
  // One worker and a 16 MiB hash make each job slow enough for its client to be gone before the
  // result is ready.
  Start("anonymous_log_lines_per_min = 3\npwhash_opslimit = 2\npwhash_memlimit = 16777216\npwhash_threads = 1\n");
  for (int i = 0; i < 10; ++i) {
    auto c = From(kAttacker);
    c->Register("gone" + std::to_string(i), "password");
  }
  // One worker takes the jobs in order: this answer comes after all of them.
  auto last = From(kHonest);
  last->Register("stays", "password");
  EXPECT_GT(ResultOf(*last, MSG_STOC_UserRegister_Result, std::chrono::seconds(10)), 0);
  EXPECT_LE(LogCount("hashing result for closed connection"), 3u);
}

TEST_F(HardeningTest, OneAddressGetsOnlyItsShareOfTheHashingQueue) {
  Start("pwhash_queue_per_address = 1\npwhash_opslimit = 3\npwhash_memlimit = 33554432\npwhash_threads = 1\n");
  auto owner = From(kHonest);
  owner->Register("owner", "password");
  ASSERT_GT(ResultOf(*owner, MSG_STOC_UserRegister_Result), 0);

  std::vector<std::unique_ptr<GameClient>> flood;
  for (int i = 0; i < 4; ++i) {
    flood.push_back(From(kAttacker));
    flood.back()->Login("owner", "wrong");
  }
  owner->Login("owner", "password");
  int refused = 0;
  for (auto& c : flood) {
    // 0 means turned away for exceeding the address's share, -2 that the password was hashed and
    // found wrong.
    const int32_t r = ResultOf(*c, MSG_STOC_UserLogOn_Result);
    EXPECT_TRUE(r == 0 || r == -2) << r;
    refused += r == 0;
  }
  // At least one, not three: a login that arrives after the worker has finished the previous one
  // finds the share free again.
  EXPECT_GE(refused, 1);
  EXPECT_EQ(ResultOf(*owner, MSG_STOC_UserLogOn_Result), -4) << "the honest address has its own share";
  EXPECT_TRUE(server_->WaitForLog("its share of the hashing queue"));
}

TEST_F(HardeningTest, LookAlikeRoleNamesAreRefusedAndNamesAreStoredNormalised) {
  Start("");
  auto first = From(kHonest);
  first->DeviceLogin("first-device");
  ASSERT_EQ(ResultOf(*first, MSG_STOC_UserLogOn_Result), -4);
  first->CreateRole(1, 0, "\xEF\xBD\x8C\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x81", "");  // full-width "lina"
  ASSERT_GT(ResultOf(*first, MSG_STOC_Player_Create_Result), 0);
  first->Enter();
  auto got = first->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(got);
  auto info = got->front().reader();
  // Skips the 32-bit value in front of the name, which fills a fixed field of 32 bytes.
  info.u32();
  EXPECT_EQ(FixedText(info.bytes(32)), "lina") << "stored and shown in its NFKC form";

  auto other = From(kAttacker);
  other->DeviceLogin("other-device");
  ASSERT_EQ(ResultOf(*other, MSG_STOC_UserLogOn_Result), -4);
  // Besides the plain duplicate, the list tries look-alike letters, a zero-width space, a
  // right-to-left override that displays "anil" reversed, and a space at either end.
  for (const char* name : {"lina", "l\xD1\x96na" /* Cyrillic i */, "Iina" /* capital i */, "li\xE2\x80\x8Bna",
                           "\xE2\x80\xAE" "anil", " lina", "lina "}) {
    other->CreateRole(1, 0, name, "");
    EXPECT_EQ(ResultOf(*other, MSG_STOC_Player_Create_Result), -1) << name;
  }
  // The same account then gets a role under a distinct name, which shows that the refusals were
  // about the names and not about the account.
  other->CreateRole(1, 0, "lena", "");
  EXPECT_GT(ResultOf(*other, MSG_STOC_Player_Create_Result), 0);
}

}  // namespace
}  // namespace lwtest
