// Sign-up at scale: many players register, log in, create a role and enter,
// at a steady pace over loopback, with the server's default hashing queue (at
// libsodium's minimum cost); once in, each keeps asking for its connection
// check once a second, so the loop's turns are full, as with that many
// players online. Reports how
// many sign-ups were refused as busy (the goal is none), and the latency of
// both steps against the same pace through the echo baseline.
// The server runs in a process of its own, so each side has its descriptors.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/Process.h"
#include "bench/Stats.h"
#include "engine/Log.h"
#include "net/FrameCodec.h"
#include "net/MsgCatalogue.h"
#include "server/GameServer.h"

namespace {
using bench::Percentile;
using bench::Ratio;
using Clock = std::chrono::steady_clock;

// A server in a child process; the port comes back over a pipe.
class ServerChild {
 public:
  // The child listens first and then writes its port, while the parent blocks in read until those
  // bytes arrive. By the time the constructor returns, clients can connect to port().
  ServerChild(bool echo, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // Account names repeat from run to run ("s0", "s1" and so on), so a database left behind would
    // already hold them and registrations would meet existing accounts.
    std::filesystem::remove(dir / "signup.db");
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      eng::SetLogSink([](std::string_view) {});
      srv::ServerOptions opt;
      opt.dbPath = (dir / "signup.db").string();
      opt.assetDir = LW_DEFAULT_ASSET_DIR;
      opt.echo = echo;
      opt.config.pwhashOpsLimit = 1;
      opt.config.pwhashMemLimit = 8192;
      opt.config.dbSynchronous = "full";
      // Every player comes from 127.0.0.1; the queue's own limit stays as shipped.
      opt.config.maxConnections = 20000;
      opt.config.maxConnectionsPerAddress = 100000;
      opt.config.newAccountsPerAddressPerHour = 1000000;
      opt.config.pwhashQueuePerAddress = 100000;
      opt.config.addressRequestWorkMsPerS = 1000000;
      opt.config.logLinesPerMin = 1000000;
      opt.config.anonymousLogLinesPerMin = 1000000;
      opt.config.loginTimeoutS = 600;
      srv::GameServer server(opt);
      std::string error;
      uint16_t port = server.listen(error) ? server.port() : 0;
      // A failed listen sends 0, which the parent turns into its "did not start" exception.
      [[maybe_unused]] auto w = write(fds[1], &port, sizeof port);
      close(fds[1]);
      // A signal handler must be a plain function, so the lambda cannot capture the local server
      // and reaches it through this static pointer.
      static srv::GameServer* running = &server;
      signal(SIGTERM, [](int) { running->stop(); });
      // _exit ends the child here, so it never returns into the benchmark code copied by fork and
      // does not flush stdio buffers inherited from the parent.
      _exit(port && server.run() ? 0 : 1);
    }
    // The parent must drop its own copy of the write end; otherwise a child that died before
    // writing would leave the read below waiting forever instead of seeing end of file.
    close(fds[1]);
    if (pid_ < 0 || read(fds[0], &port_, sizeof port_) != sizeof port_ || port_ == 0) port_ = 0;
    close(fds[0]);
    if (port_ == 0) throw std::runtime_error("the server did not start");
  }
  // Waits until the child has really exited, so the caller may delete the database directory
  // afterwards.
  ~ServerChild() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

constexpr auto kPingGap = std::chrono::seconds(1);

// A player's way in, then its play.
enum Step { kRegister, kLogin, kCreate, kEnter, kPlaying, kGone };

// Both lengths go before both strings, and the literal 8 and 5 must match "password" and "words".
// Player 12 registers with lengths 3 and 8, followed by the bytes "s12password".
srv::BodyWriter Request(int step, int player) {
  const std::string account = "s" + std::to_string(player);
  switch (step) {
    case kRegister:
    case kLogin: {
      srv::BodyWriter w(step == kLogin ? MSG_CTOS_UserLogOn : MSG_CTOS_User_Register);
      w.i32(static_cast<int32_t>(account.size())).i32(8).bytes(account).bytes("password");
      return w;
    }
    case kCreate: {
      srv::BodyWriter w(MSG_CTOS_Player_Create_Info);
      w.i32(1).i32(0).i32(static_cast<int32_t>(account.size())).i32(5).bytes(account).bytes("words");
      return w;
    }
    case kEnter: return srv::BodyWriter(MSG_CTOS_Player_Info);
    default: return srv::BodyWriter(MSG_CTOS_ADDGameConnect);
  }
}

// The answer that ends each step: the game's, or the echoed request.
uint32_t Expected(int step, bool echo) {
  // Both tables are indexed by Step from kRegister to kPlaying and must keep its order. kGone has
  // no entry, so callers must not ask for it.
  static constexpr uint32_t game[] = {MSG_STOC_UserRegister_Result, MSG_STOC_UserLogOn_Result,
                                      MSG_STOC_Player_Create_Result, MSG_STOC_Player_EnterGame,
                                      MSG_STOC_AddGameConnect_Result};
  static constexpr uint32_t sent[] = {MSG_CTOS_User_Register, MSG_CTOS_UserLogOn, MSG_CTOS_Player_Create_Info,
                                      MSG_CTOS_Player_Info, MSG_CTOS_ADDGameConnect};
  return echo ? sent[step] : game[step];
}

// Each player has at most one request outstanding: `waiting` is set by Send and cleared by the
// matching answer, and nothing more is sent before `nextAt`. The descriptor stays open even after
// the step becomes kGone, until Drive closes them all at its end.
struct Player {
  int fd = -1;
  int index = 0;
  int step = kRegister;
  bool waiting = false;
  Clock::time_point sentAt, nextAt;
  FrameCutter cutter{true};
};

// Every client thread fills a Result of its own, which Run merges after the join, so no lock is
// needed. The latencies include answers that were refusals.
struct Result {
  std::vector<double> registerMs, loginMs;
  int refused = 0;  // answered 0 (busy)
  int lost = 0;     // no answer, or a connection failed
};

void Send(Player& p, bool echo) {
  SFrame f;
  BuildFrame(Request(p.step, p.index).body(), true, f);
  // Taken after the frame is built and just before sending, so the latency covers neither building
  // the frame nor any delay in the loop reaching a player who was already due.
  p.sentAt = Clock::now();
  p.waiting = true;
  // MSG_NOSIGNAL makes a connection closed by the server an error return; a SIGPIPE would end the
  // whole benchmark.
  if (::send(p.fd, f.m_Data.data(), static_cast<size_t>(f.m_nSize), MSG_NOSIGNAL) != f.m_nSize) p.waiting = false;
  (void)echo;
}

// One thread's share: player i registers at start + i / rate, logs in when
// answered, then plays until `playUntil`.
void Drive(uint16_t port, int first, int count, int stride, double rate, bool echo, Clock::time_point start,
           Clock::time_point playUntil, Result& out) {
  const int ep = epoll_create1(0);
  std::vector<Player> players(static_cast<size_t>(count));
  // Connected players who are still on their way in. A player leaves this count once: on entering
  // play, on being turned away or on losing the connection.
  int open = 0;
  for (int i = 0; i < count; ++i) {
    Player& p = players[static_cast<size_t>(i)];
    p.index = first + i * stride;
    p.fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (p.fd < 0 || connect(p.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ++out.lost;
      if (p.fd >= 0) close(p.fd);
      p.fd = -1;
      p.step = kGone;
      continue;
    }
    const int one = 1;
    setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Set only after connect, which therefore blocks until the connection is made. From here on
    // recv reports EAGAIN instead of stalling the other players of this thread.
    fcntl(p.fd, F_SETFL, O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, p.fd, &ev);
    // Only registration is paced. At 900 a second, player 450 is due 0.5 s after start, whichever
    // thread drives it.
    p.nextAt = start + std::chrono::microseconds(static_cast<long long>(1e6 * p.index / rate));
    ++open;
  }
  // Thirty seconds of grace after the last registration is due, so missing answers cannot hang the
  // run. For 10000 players at 900 a second that is about 41 s after start.
  const auto deadline = start + std::chrono::seconds(30) + std::chrono::microseconds(static_cast<long long>(1e6 * (first + count * stride) / rate));
  std::vector<epoll_event> evs(256);
  while ((open > 0 || Clock::now() < playUntil) && Clock::now() < deadline) {
    const auto now = Clock::now();
    // Sleep at most 50 ms, or less if a player falls due sooner; an arriving answer wakes the wait
    // early.
    auto next = now + std::chrono::milliseconds(50);
    for (Player& p : players) {
      // Once playUntil has passed, players in the game stop asking, while those still signing up
      // carry on to the end of their steps.
      if (p.step == kGone || p.waiting || (p.step == kPlaying && now >= playUntil)) continue;
      if (p.nextAt <= now) Send(p, echo);
      else next = std::min(next, p.nextAt);
    }
    // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the player is due.
    // The clamp to zero below matters as well: a negative timeout can make epoll_wait block
    // without limit.
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    const int n = epoll_wait(ep, evs.data(), static_cast<int>(evs.size()), static_cast<int>(std::max<long long>(0, waitMs)));
    for (int k = 0; k < n; ++k) {
      Player& p = players[evs[static_cast<size_t>(k)].data.u32];
      auto room = p.cutter.FreeSpace();
      // One read per event is enough: the registration is level-triggered, so unread bytes are
      // reported again by the next wait.
      const ssize_t got = ::recv(p.fd, room.data(), room.size(), 0);
      if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          epoll_ctl(ep, EPOLL_CTL_DEL, p.fd, nullptr);
          // Relies on kPlaying and kGone coming last in Step. A player already in the game or
          // already turned away has left `open`, so a later disconnect is not counted as lost.
          if (p.step < kPlaying) ++out.lost, --open;
          p.step = kGone;
        }
        continue;
      }
      p.cutter.Commit(static_cast<int>(got));
      // One read may complete several frames or none. The kGone test also keeps Expected from
      // being called with a step that has no table entry.
      for (auto r = p.cutter.Next(); r.status == FrameCutter::Status::Body && p.step != kGone; r = p.cutter.Next()) {
        uint32_t id = 0;
        // A body shorter than four bytes leaves the remaining bytes of `id` zero instead of
        // reading past its end.
        std::memcpy(&id, r.body.data(), std::min<size_t>(4, r.body.size()));
        if (!p.waiting || id != Expected(p.step, echo)) continue;
        if (p.step == kPlaying) {
          p.waiting = false;
          p.nextAt = Clock::now() + kPingGap;
          continue;
        }
        // Stays 1 for the echo server, whose bytes after the id are the request's own fields and
        // not a verdict, and for answers too short to carry a result.
        int32_t result = 1;
        if (!echo && r.body.size() >= 8) std::memcpy(&result, r.body.data() + 4, 4);
        const auto at = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(at - p.sentAt).count();
        if (p.step == kRegister) out.registerMs.push_back(ms);
        if (p.step == kLogin) out.loginMs.push_back(ms);
        p.waiting = false;
        if (result == 0 && p.step <= kLogin) ++out.refused;  // busy: the player is stuck at the door
        // The next step is due at once, so login, role creation and entering follow as fast as the
        // server answers.
        p.nextAt = at;
        if (result == 0 || (p.step == kCreate && result < 0)) {
          --open;
          p.step = kGone;
          continue;
        }
        // Entering play ends the sign-up but not the traffic: the player leaves `open` and sends
        // its first connection check on the next pass.
        if (++p.step == kPlaying) --open;
      }
    }
  }
  // Whoever is still on the way in at the deadline never got an answer in time and counts as lost.
  out.lost += open;
  for (Player& p : players)
    if (p.fd >= 0) close(p.fd);
  close(ep);
}

// The inner block ends the server before the directory is removed, so the child no longer has its
// database open by then.
Result Run(int players, double rate, bool echo) {
  const auto dir = std::filesystem::temp_directory_path() / ("lw-signup-" + std::to_string(getpid()));
  Result all;
  {
    ServerChild server(echo, dir);
    constexpr int kThreads = 4;
    // Sized before any thread starts, since each thread keeps a reference to its element and
    // growing the vector would move them.
    std::vector<Result> parts(kThreads);
    std::vector<std::thread> threads;
    // Connected first (players who opened the game), then each signs up at its time.
    const auto start = Clock::now() + std::chrono::seconds(2);
    // Lasts one ping gap beyond the final registration; 10000 players at 900 a second give about
    // 12.1 s of load.
    const auto playUntil = start + std::chrono::microseconds(static_cast<long long>(1e6 * players / rate)) + kPingGap;
    // The count is (players - t) / kThreads rounded up, and the stride deals players out in turn.
    // Ten players split 3, 3, 2, 2, with thread 0 taking 0, 4 and 8.
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back(Drive, server.port(), t, (players - t + kThreads - 1) / kThreads, kThreads, rate, echo, start,
                           playUntil, std::ref(parts[static_cast<size_t>(t)]));
    for (auto& t : threads) t.join();
    for (const Result& r : parts) {
      all.registerMs.insert(all.registerMs.end(), r.registerMs.begin(), r.registerMs.end());
      all.loginMs.insert(all.loginMs.end(), r.loginMs.begin(), r.loginMs.end());
      all.refused += r.refused;
      all.lost += r.lost;
    }
  }
  std::filesystem::remove_all(dir);
  return all;
}

// Runs the same load against the echo server and then the game, so the ratio sets the game's
// latency against the cost of the client loop and loopback alone. Each iteration overwrites both
// results, so the figures describe the last one.
void BM_SignUp(benchmark::State& state) {
  bench::PrepareLoadProcess();
  const int players = static_cast<int>(state.range(0));
  const double rate = static_cast<double>(state.range(1));
  Result game, echo;
  for (auto _ : state) {
    echo = Run(players, rate, true);
    game = Run(players, rate, false);
  }
  const double regP99 = Percentile(game.registerMs, 0.99), logP99 = Percentile(game.loginMs, 0.99);
  // The baseline comes from the echoed register requests, the same message and pace as the game's
  // register step.
  const double echoP99 = Percentile(echo.registerMs, 0.99);
  state.counters["refused"] = game.refused;
  state.counters["lost"] = game.lost + echo.lost;
  state.counters["register_p99_ms"] = regP99;
  state.counters["login_p99_ms"] = logP99;
  state.counters["echo_p99_ms"] = echoP99;
  state.counters["register_p99_to_echo"] = Ratio(regP99, echoP99);
  std::printf("signup: %d players at %.0f sign-ups/s, each registering, logging in, creating a role, entering, then "
              "one request a second:\n"
              "  refused as busy %d, lost %d (echo lost %d)\n"
              "  register p50 %.2f ms, p99 %.2f ms; login p50 %.2f ms, p99 %.2f ms\n"
              "  echo p50 %.2f ms, p99 %.2f ms; register p99 to echo %.1f\n",
              players, rate, game.refused, game.lost, echo.lost, Percentile(game.registerMs, 0.5), regP99,
              Percentile(game.loginMs, 0.5), logP99, Percentile(echo.registerMs, 0.5), echoP99, Ratio(regP99, echoP99));
}

}  // namespace

// Arguments: players, sign-ups per second.
BENCHMARK(BM_SignUp)->Args({10000, 900})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
