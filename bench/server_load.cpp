// Load on the reference server: N concurrent clients over loopback, each
// registering, logging in, creating a role, entering and chatting, against
// a bare echo of the same frames through the same event loop. Password
// hashing uses libsodium's minimum limits here (it is slow by design).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "bench/Stats.h"
#include "net/FrameCodec.h"
#include "server/GameServer.h"
#include "net/MsgCatalogue.h"

namespace {
using bench::Median;
using bench::Percentile;
using bench::Ratio;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 5;  // register, login, create, enter, chat (the chat step may repeat)
constexpr int kChatStep = 4;
constexpr int kLoginStep = 1;

srv::BodyWriter Request(int step, int client) {
  const std::string account = "load" + std::to_string(client);
  auto twoTexts = [](uint32_t id, const std::string& a, const std::string& b) {
    srv::BodyWriter w(id);
    w.i32(static_cast<int32_t>(a.size())).i32(static_cast<int32_t>(b.size())).bytes(a).bytes(b);
    return w;
  };
  switch (step) {
    case 0: return twoTexts(MSG_CTOS_User_Register, account, "password");
    case 1: return twoTexts(MSG_CTOS_UserLogOn, account, "password");
    case 2: {
      const std::string name = "R" + std::to_string(client);
      srv::BodyWriter w(MSG_CTOS_Player_Create_Info);
      w.i32(1).i32(0).i32(static_cast<int32_t>(name.size())).i32(5).bytes(name).bytes("words");
      return w;
    }
    case 3: return srv::BodyWriter(MSG_CTOS_Player_Info);
    default: {
      srv::BodyWriter w(MSG_CTOS_Chat);
      w.i32(5).bytes("hello");
      return w;
    }
  }
}

// The answer that closes each step: the game's, or the echoed request.
uint32_t Expected(int step, bool echo) {
  static constexpr uint32_t game[kSteps] = {MSG_STOC_UserRegister_Result, MSG_STOC_UserLogOn_Result, MSG_STOC_Player_Create_Result,
                                            MSG_STOC_Player_EnterGame, MSG_STOC_Player_Gold};
  static constexpr uint32_t sent[kSteps] = {MSG_CTOS_User_Register, MSG_CTOS_UserLogOn, MSG_CTOS_Player_Create_Info, MSG_CTOS_Player_Info,
                                            MSG_CTOS_Chat};
  return echo ? sent[step] : game[step];
}

// How the clients act: think time between an answer and the next request,
// the first requests spread over the ramp, and how many chat lines each says
// (`chatGapMs` apart, which the server's chat rate must allow).
struct Pace {
  int thinkMs = 0;
  int rampMs = 0;
  int chats = 1;
  int chatGapMs = 0;
  int requests() const { return kSteps - 1 + chats; }
};

struct Client {
  int fd = -1;
  int index = 0;
  int step = 0;   // requests answered so far
  int kind() const { return std::min(step, kChatStep); }
  bool waiting = false;  // a request is out
  Clock::time_point sentAt;
  Clock::time_point nextAt;  // when the next request goes out
  FrameCutter cutter{true};
};

struct RunResult {
  double seconds = 0;
  std::vector<double> latenciesMs;
  std::array<std::vector<double>, kSteps> stepMs;
  int failed = 0;
  double loginsPerS = 0;
};

bool SendStep(Client& c) {
  c.waiting = true;
  SFrame f;
  BuildFrame(Request(c.kind(), c.index).body(), true, f);
  c.sentAt = Clock::now();
  return ::send(c.fd, f.m_Data.data(), static_cast<size_t>(f.m_nSize), MSG_NOSIGNAL) == f.m_nSize;
}

// When the login step ran, across all clients: first request to last answer.
struct LoginSpan {
  std::atomic<int64_t> firstNs{INT64_MAX};
  std::atomic<int64_t> lastNs{0};
  std::atomic<int> count{0};
  static int64_t Ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  }
  void sent(Clock::time_point t) {
    for (int64_t v = firstNs; Ns(t) < v && !firstNs.compare_exchange_weak(v, Ns(t));) {
    }
  }
  void answered(Clock::time_point t) {
    ++count;
    for (int64_t v = lastNs; Ns(t) > v && !lastNs.compare_exchange_weak(v, Ns(t));) {
    }
  }
  double perSecond() const {
    const double s = static_cast<double>(lastNs - firstNs) * 1e-9;
    return s > 0 ? count / s : 0;
  }
};

// One client thread: its share of the clients, driven by one epoll.
void Drive(uint16_t port, int first, int count, bool echo, Pace pace, std::vector<double>& lat,
           std::array<std::vector<double>, kSteps>& stepLat, std::atomic<int>& failed, LoginSpan& logins) {
  const int total = pace.requests();
  const int ep = epoll_create1(0);
  std::vector<Client> clients(static_cast<size_t>(count));
  int open = 0;
  for (int i = 0; i < count; ++i) {
    Client& c = clients[static_cast<size_t>(i)];
    c.index = first + i;
    c.fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(c.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ++failed;
      close(c.fd);
      c.fd = -1;
      continue;
    }
    const int one = 1;
    setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(c.fd, F_SETFL, O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
    c.nextAt = Clock::now() + std::chrono::milliseconds(pace.rampMs * i / std::max(1, count));
    ++open;
  }
  const auto deadline = Clock::now() + std::chrono::seconds(60 + pace.chats * pace.chatGapMs / 1000);
  std::vector<epoll_event> evs(256);
  while (open > 0 && Clock::now() < deadline) {
    auto now = Clock::now();
    auto next = now + std::chrono::milliseconds(100);
    for (auto& c : clients) {
      if (c.fd < 0 || c.waiting || c.step >= total) continue;
      if (c.nextAt <= now) {
        SendStep(c);
        if (c.step == kLoginStep) logins.sent(c.sentAt);
      } else next = std::min(next, c.nextAt);
    }
    const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
    const int n = epoll_wait(ep, evs.data(), static_cast<int>(evs.size()), static_cast<int>(std::max<long long>(0, waitMs)));
    for (int k = 0; k < n; ++k) {
      Client& c = clients[evs[static_cast<size_t>(k)].data.u32];
      if (c.step >= total) {  // finished: keep draining other players' chat
        char sink[16384];
        if (::recv(c.fd, sink, sizeof sink, 0) == 0) epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
        continue;
      }
      auto room = c.cutter.FreeSpace();
      const ssize_t got = ::recv(c.fd, room.data(), room.size(), 0);
      if (got <= 0) {
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          ++failed;
          c.step = total;
          --open;
        }
        continue;
      }
      c.cutter.Commit(static_cast<int>(got));
      for (auto r = c.cutter.Next(); r.status == FrameCutter::Status::Body && c.step < total; r = c.cutter.Next()) {
        uint32_t id = 0;
        std::memcpy(&id, r.body.data(), std::min<size_t>(4, r.body.size()));
        if (!c.waiting || id != Expected(c.kind(), echo)) continue;  // other players' chat, the enter sequence
        const auto at = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(at - c.sentAt).count();
        lat.push_back(ms);
        stepLat[static_cast<size_t>(c.kind())].push_back(ms);
        if (c.step == kLoginStep) logins.answered(at);
        c.waiting = false;
        c.nextAt = at + std::chrono::milliseconds(c.step >= kChatStep ? pace.chatGapMs : pace.thinkMs);
        if (++c.step >= total) --open;
      }
    }
  }
  failed += open;
  for (auto& c : clients)
    if (c.fd >= 0) close(c.fd);
  close(ep);
}

RunResult RunLoad(int clients, int threads, bool echo, const std::string& sync, Pace pace, int hashThreads = 0,
                  bool realHashing = false) {
  const auto dir = std::filesystem::temp_directory_path() / ("lw-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "load.db");
  srv::ServerOptions opt;
  opt.dbPath = (dir / "load.db").string();
  opt.assetDir = LW_DEFAULT_ASSET_DIR;
  opt.echo = echo;
  if (!realHashing) {
    opt.config.pwhashOpsLimit = 1;
    opt.config.pwhashMemLimit = 8192;
  }
  opt.config.pwhashThreads = hashThreads;
  opt.config.dbSynchronous = sync;
  // Every client comes from 127.0.0.1.
  opt.config.maxConnectionsPerAddress = 100000;
  opt.config.newAccountsPerAddressPerHour = 1000000;
  opt.config.pwhashQueuePerAddress = 100000;
  opt.config.addressRequestWorkMsPerS = 1000000;
  srv::GameServer server(opt);
  std::string error;
  if (!server.listen(error)) throw std::runtime_error(error);
  std::thread loop([&] { server.run(); });

  RunResult result;
  std::atomic<int> failed{0};
  LoginSpan logins;
  std::vector<std::vector<double>> lat(static_cast<size_t>(threads));
  std::vector<std::array<std::vector<double>, kSteps>> stepLat(static_cast<size_t>(threads));
  const auto start = Clock::now();
  std::vector<std::thread> drivers;
  const int per = clients / threads;
  for (int t = 0; t < threads; ++t) {
    const int count = t == threads - 1 ? clients - per * t : per;
    drivers.emplace_back(Drive, server.port(), per * t, count, echo, pace, std::ref(lat[static_cast<size_t>(t)]),
                         std::ref(stepLat[static_cast<size_t>(t)]), std::ref(failed), std::ref(logins));
  }
  for (auto& d : drivers) d.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  server.stop();
  loop.join();
  for (auto& l : lat) result.latenciesMs.insert(result.latenciesMs.end(), l.begin(), l.end());
  for (auto& per : stepLat)
    for (int k = 0; k < kSteps; ++k)
      result.stepMs[static_cast<size_t>(k)].insert(result.stepMs[static_cast<size_t>(k)].end(),
                                                   per[static_cast<size_t>(k)].begin(), per[static_cast<size_t>(k)].end());
  result.failed = failed;
  result.loginsPerS = logins.perSecond();
  std::filesystem::remove_all(dir);
  return result;
}

void PrepareProcess() {
  signal(SIGPIPE, SIG_IGN);
  rlimit rl{};
  getrlimit(RLIMIT_NOFILE, &rl);
  rl.rlim_cur = rl.rlim_max;
  setrlimit(RLIMIT_NOFILE, &rl);
}

double Rate(const RunResult& r) { return r.seconds > 0 ? static_cast<double>(r.latenciesMs.size()) / r.seconds : 0; }

// Echo and game runs alternate `pairs` times; the ratios are each pair's, and
// the figure is their median: a single pair swings with the machine (the
// first echo of a process also pays for warming the kernel's socket caches).
void BM_ServerLoad(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  const std::string sync = state.range(1) ? "full" : "normal";
  Pace pace{static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
  pace.chats = static_cast<int>(state.range(4));
  pace.chatGapMs = static_cast<int>(state.range(5));
  const int pairs = static_cast<int>(state.range(6));
  std::vector<RunResult> games, echoes;
  for (auto _ : state) {
    for (int i = 0; i < pairs; ++i) {
      echoes.push_back(RunLoad(clients, 4, true, sync, pace));
      games.push_back(RunLoad(clients, 4, false, sync, pace));
    }
  }
  eng::SetLogSink(previous);
  std::vector<double> rates, echoRates, ratios, p50s, p99s, echoP50s, echoP99s, logins;
  int failed = 0;
  for (size_t i = 0; i < games.size(); ++i) {
    const RunResult &g = games[i], &e = echoes[i];
    rates.push_back(Rate(g));
    echoRates.push_back(Rate(e));
    ratios.push_back(Ratio(Rate(g), Rate(e)));
    p50s.push_back(Percentile(g.latenciesMs, 0.50));
    p99s.push_back(Percentile(g.latenciesMs, 0.99));
    echoP50s.push_back(Percentile(e.latenciesMs, 0.50));
    echoP99s.push_back(Percentile(e.latenciesMs, 0.99));
    logins.push_back(g.loginsPerS);
    failed += g.failed + e.failed;
  }
  const double p50 = Median(p50s), p99 = Median(p99s), echoP50 = Median(echoP50s), echoP99 = Median(echoP99s);
  const double ratio = Median(ratios);
  state.counters["answers_per_s"] = Median(rates);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["echo_per_s"] = Median(echoRates);
  state.counters["echo_p99_ms"] = echoP99;
  state.counters["ratio_to_echo"] = ratio;
  state.counters["p50_to_echo"] = Ratio(p50, echoP50);
  state.counters["p99_to_echo"] = Ratio(p99, echoP99);
  state.counters["logins_per_s"] = Median(logins);
  state.counters["failed"] = failed;
  std::printf("server_load: %d clients, synchronous=%s, think %d ms, ramp %d ms, %d chat lines %d ms apart, "
              "%d pairs (medians):\n"
              "  game %.0f answers/s, p50 %.2f ms, p99 %.2f ms, %.0f logins/s\n"
              "  echo %.0f answers/s, p50 %.2f ms, p99 %.2f ms\n"
              "  ratio to echo: throughput %.2f (pairs %.2f to %.2f), p50 %.1f, p99 %.1f; failed %d\n",
              clients, sync.c_str(), pace.thinkMs, pace.rampMs, pace.chats, pace.chatGapMs, pairs, Median(rates), p50,
              p99, Median(logins), Median(echoRates), echoP50, echoP99, ratio,
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
              Ratio(p50, echoP50), Ratio(p99, echoP99), failed);
  static const char* const kNames[kSteps] = {"register", "login", "create", "enter", "chat"};
  for (int k = 0; k < kSteps && k < pace.requests(); ++k) {
    std::vector<double> gameStep, echoStep;
    for (size_t i = 0; i < games.size(); ++i) {
      gameStep.insert(gameStep.end(), games[i].stepMs[static_cast<size_t>(k)].begin(), games[i].stepMs[static_cast<size_t>(k)].end());
      echoStep.insert(echoStep.end(), echoes[i].stepMs[static_cast<size_t>(k)].begin(), echoes[i].stepMs[static_cast<size_t>(k)].end());
    }
    std::printf("  %-8s p50 %.2f ms, p99 %.2f ms (echo p99 %.2f ms)\n", kNames[k], Percentile(gameStep, 0.5),
                Percentile(gameStep, 0.99), Percentile(echoStep, 0.99));
  }
}

// Logins per second at the real (interactive) argon2id limits: the default
// workers (one per core, bounded) against the two of before, side by side.
void BM_Logins(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  const Pace pace{0, 0, 1, 0};
  RunResult two, cores;
  for (auto _ : state) {
    two = RunLoad(clients, 4, false, "normal", pace, 2, true);
    cores = RunLoad(clients, 4, false, "normal", pace, 0, true);
  }
  eng::SetLogSink(previous);
  srv::ServerConfig defaults;
  state.counters["logins_per_s"] = cores.loginsPerS;
  state.counters["two_workers_logins_per_s"] = two.loginsPerS;
  state.counters["ratio_to_two"] = Ratio(cores.loginsPerS, two.loginsPerS);
  state.counters["failed"] = two.failed + cores.failed;
  std::printf("logins: %d clients at the interactive argon2id limits: %.1f logins/s on %d workers (default), "
              "%.1f on 2; ratio %.2f; failed %d\n",
              clients, cores.loginsPerS, srv::HashWorkerCount(defaults), two.loginsPerS,
              Ratio(cores.loginsPerS, two.loginsPerS), two.failed + cores.failed);
}

}  // namespace

// Arguments: clients, synchronous full (1) or normal (0), think time, ramp,
// chat lines per client and the time between them, echo/game pairs. Without
// think time every client always has a request out: throughput, and the
// queueing that 1000 simultaneous requests make; it is run with and without
// the chat step, whose line goes to the 999 others. With think time: latency
// at a player's pace. The last run keeps all 1000 players chatting at the
// rate the server allows (one line per 3 s), so every line fans out to 999
// others while they chat.
BENCHMARK(BM_ServerLoad)
    ->Args({1000, 1, 0, 0, 1, 0, 7})
    ->Args({1000, 1, 0, 0, 0, 0, 7})
    ->Args({1000, 1, 100, 1000, 1, 0, 1})
    ->Args({1000, 0, 100, 1000, 1, 0, 1})
    ->Args({1000, 1, 100, 1000, 4, 3050, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Logins)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
