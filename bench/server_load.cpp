// Load on the reference server: N concurrent clients over loopback, each
// registering, logging in, creating a role, entering and chatting (or
// roaming: chat, search, travel), against echoes of the same frames through
// the same event loop: a bare one, and a durable one that also commits once
// per loop turn and fans each chat line out as the game does. Password
// hashing uses libsodium's minimum limits here (it is slow by design), but
// for the logins, which run at the real cost against processes doing nothing
// but argon2id verification.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <pthread.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <new>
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

// Request kinds: the first five steps, then chat repeats (or, roaming,
// chat, search and travel take turns).
constexpr int kSteps = 8;
constexpr int kChatStep = 4, kSearch = 5, kTravel = 6, kDoctor = 7;
constexpr int kLoginStep = 1;
constexpr int kAreas = 20;

enum class Mode { Game, Echo, DurableEcho };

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
    case kSearch: return srv::BodyWriter(MSG_CTOS_Map_Search);
    case kDoctor: return srv::BodyWriter(MSG_CTOS_Doctor);
    case kTravel: {
      srv::BodyWriter w(MSG_CTOS_Move);
      w.i32(client % kAreas);
      return w;
    }
    default: {
      srv::BodyWriter w(MSG_CTOS_Chat);
      w.i32(5).bytes("hello");
      return w;
    }
  }
}

// Whether `id` closes a step: the game's answer, or the echoed request. A
// chat line closes with the new gold or with its refusal.
bool Closes(int step, Mode mode, uint32_t id) {
  static constexpr uint32_t game[kSteps] = {MSG_STOC_UserRegister_Result, MSG_STOC_UserLogOn_Result, MSG_STOC_Player_Create_Result,
                                            MSG_STOC_Player_EnterGame, MSG_STOC_Player_Gold, MSG_STOC_Touch_Type,
                                            MSG_STOC_Player_Move, MSG_STOC_Doctor_HP};
  static constexpr uint32_t sent[kSteps] = {MSG_CTOS_User_Register, MSG_CTOS_UserLogOn, MSG_CTOS_Player_Create_Info, MSG_CTOS_Player_Info,
                                            MSG_CTOS_Chat, MSG_CTOS_Map_Search, MSG_CTOS_Move, MSG_CTOS_Doctor};
  if (mode != Mode::Game) return id == sent[step];
  return id == game[step] || (step == kChatStep && id == MSG_STOC_Chat_Error);
}

// How the clients act: think time between an answer and the next request,
// the first requests spread over the ramp, and how many chat lines each says
// (`chatGapMs` apart, which the server's chat rate must allow).
struct Pace {
  int thinkMs = 0;
  int rampMs = 0;
  int chats = 1;  // requests after entering
  int chatGapMs = 0;
  bool roam = false;          // after entering: chat, search and travel in turn
  bool doctor = false;        // after entering: the doctor (a role written, one answer)
  bool loginBarrier = false;  // logins start once every client has registered
  int requests() const { return kChatStep + chats; }
  int kind(int step) const {
    if (step < kChatStep) return step;
    if (doctor) return kDoctor;
    return roam ? kChatStep + (step - kChatStep) % 3 : kChatStep;
  }
};

struct Client {
  int fd = -1;
  int index = 0;
  int step = 0;   // requests answered so far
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
  int connectFailed = 0, closed = 0, timedOut = 0;
  double loginsPerS = 0;
  // From the moment every client had entered to the end of the run.
  double playSeconds = 0;
  double playLoopCpuSeconds = 0;  // the server's loop thread
  uint64_t playWrites = 0;        // the server's socket writes
  uint64_t playCommits = 0;       // turns the server committed
  uint64_t linesDropped = 0;      // broadcast lines dropped for slow readers
};

bool SendStep(Client& c, const Pace& pace) {
  c.waiting = true;
  SFrame f;
  BuildFrame(Request(pace.kind(c.step), c.index).body(), true, f);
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

// What the client threads of one run share.
struct Shared {
  uint16_t port = 0;
  Mode mode = Mode::Game;
  Pace pace;
  int clients = 0;
  std::atomic<int> failed{0};  // of which:
  std::atomic<int> connectFailed{0}, closed{0}, timedOut{0};
  std::atomic<int> registered{0};
  std::atomic<int> entered{0};
  LoginSpan logins;
};

// One client thread: its share of the clients, driven by one epoll.
void Drive(Shared& sh, int first, int count, std::vector<double>& lat, std::array<std::vector<double>, kSteps>& stepLat) {
  const Pace& pace = sh.pace;
  const uint16_t port = sh.port;
  std::atomic<int>& failed = sh.failed;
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
      ++failed, ++sh.connectFailed;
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
    const bool loginsOpen = !pace.loginBarrier || sh.registered + sh.failed >= sh.clients;
    for (auto& c : clients) {
      if (c.fd < 0 || c.waiting || c.step >= total || (c.step == kLoginStep && !loginsOpen)) continue;
      if (c.nextAt <= now) {
        SendStep(c, pace);
        if (c.step == kLoginStep) sh.logins.sent(c.sentAt);
      } else next = std::min(next, c.nextAt);
    }
    if (!loginsOpen) next = std::min(next, now + std::chrono::milliseconds(1));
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
          ++failed, ++sh.closed;
          c.step = total;
          --open;
        }
        continue;
      }
      c.cutter.Commit(static_cast<int>(got));
      for (auto r = c.cutter.Next(); r.status == FrameCutter::Status::Body && c.step < total; r = c.cutter.Next()) {
        uint32_t id = 0;
        std::memcpy(&id, r.body.data(), std::min<size_t>(4, r.body.size()));
        const int kind = pace.kind(c.step);
        if (!c.waiting || !Closes(kind, sh.mode, id)) continue;  // other players' chat, the enter sequence
        const auto at = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(at - c.sentAt).count();
        lat.push_back(ms);
        stepLat[static_cast<size_t>(kind)].push_back(ms);
        if (c.step == kLoginStep) sh.logins.answered(at);
        if (c.step == 0) ++sh.registered;
        if (c.step == 3) ++sh.entered;
        c.waiting = false;
        c.nextAt = at + std::chrono::milliseconds(c.step >= kChatStep ? pace.chatGapMs : pace.thinkMs);
        if (++c.step >= total) --open;
      }
    }
  }
  failed += open, sh.timedOut += open;
  for (auto& c : clients)
    if (c.fd >= 0) close(c.fd);
  close(ep);
}

// Server settings of a run beyond the defaults the benchmark always sets.
struct Setup {
  std::string sync = "full";
  int worldChatLinesPerS = 1000000;  // no server-wide budget unless a run asks
  int hashThreads = 0;
  bool realHashing = false;
};

double ThreadCpuSeconds(std::thread& t) {
  clockid_t id{};
  timespec ts{};
  if (pthread_getcpuclockid(t.native_handle(), &id) != 0 || clock_gettime(id, &ts) != 0) return 0;
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What the server's process reports while it runs.
struct ServerFigures {
  double loopCpuSeconds = 0;
  uint64_t writes = 0;
  uint64_t commits = 0;
  uint64_t linesDropped = 0;
};

// The server in a process of its own (so its descriptors and the clients'
// do not share one table), its figures copied to shared memory as it runs.
class ServerChild {
 public:
  explicit ServerChild(const srv::ServerOptions& opt) {
    void* mem = mmap(nullptr, sizeof(Share), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem == MAP_FAILED) throw std::runtime_error("mmap");
    share_ = new (mem) Share;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) _exit(Serve(opt, *share_));
    while (share_->port == 0 && share_->state == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (share_->port == 0) throw std::runtime_error("the server did not start");
    port = share_->port;
  }
  ~ServerChild() {
    stop();
    share_->~Share();
    munmap(share_, sizeof(Share));
  }
  ServerFigures figures() const {
    share_->ask = share_->ask + 1;  // a fresh copy, taken within a few milliseconds
    const uint64_t want = share_->ask;
    while (share_->answered < want && share_->state == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return {share_->cpu.load(), share_->writes.load(), share_->commits.load(), share_->dropped.load()};
  }
  void stop() {
    if (pid_ <= 0) return;
    share_->stop = true;
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  uint16_t port = 0;

 private:
  struct Share {
    std::atomic<uint16_t> port{0};
    std::atomic<int> state{0};  // 1: the server failed to start
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> ask{0}, answered{0};
    std::atomic<double> cpu{0};
    std::atomic<uint64_t> writes{0}, commits{0}, dropped{0};
  };
  static int Serve(const srv::ServerOptions& opt, Share& share) {
    try {
      srv::GameServer server(opt);
      std::string error;
      if (!server.listen(error)) throw std::runtime_error(error);
      std::thread loop([&] { server.run(); });
      share.port = server.port();
      while (!share.stop) {
        const uint64_t asked = share.ask;
        if (share.answered < asked) {
          share.cpu = ThreadCpuSeconds(loop);
          share.writes = server.socketWrites();
          share.commits = server.commits();
          share.dropped = server.linesDropped();
          share.answered = asked;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      }
      server.stop();
      loop.join();
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "server: %s\n", e.what());
      share.state = 1;
      return 1;
    }
  }
  Share* share_ = nullptr;
  pid_t pid_ = -1;
};

RunResult RunLoad(int clients, int threads, Mode mode, const Setup& setup, Pace pace) {
  const auto dir = std::filesystem::temp_directory_path() / ("lw-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "load.db");
  srv::ServerOptions opt;
  opt.dbPath = (dir / "load.db").string();
  opt.assetDir = LW_DEFAULT_ASSET_DIR;
  opt.echo = mode != Mode::Game;
  opt.echoDurable = mode == Mode::DurableEcho;
  if (!setup.realHashing) {
    opt.config.pwhashOpsLimit = 1;
    opt.config.pwhashMemLimit = 8192;
  }
  opt.config.pwhashThreads = setup.hashThreads;
  opt.config.dbSynchronous = setup.sync;
  opt.config.worldChatLinesPerS = setup.worldChatLinesPerS;
  // Every client comes from 127.0.0.1.
  opt.config.maxConnections = 100000;
  opt.config.maxConnectionsPerAddress = 100000;
  opt.config.newAccountsPerAddressPerHour = 1000000;
  opt.config.pwhashQueuePerAddress = 100000;
  opt.config.addressRequestWorkMsPerS = 1000000;
  opt.config.pwhashQueueMax = 100000;
  opt.config.loginTimeoutS = 600;
  // Roaming meets nothing and costs no stamina, so every search and travel is answered alike.
  opt.config.searchTiLiCost = 0;
  opt.config.moveTiLiCost = 0;
  opt.config.encNothing = 1;
  opt.config.encItem = opt.config.encTrap = opt.config.encMonster = opt.config.encPlayer = 0;
  opt.config.doctorCooldownS = 0;
  ServerChild server(opt);

  RunResult result;
  Shared shared;
  shared.port = server.port;
  shared.mode = mode;
  shared.pace = pace;
  shared.clients = clients;
  std::vector<std::vector<double>> lat(static_cast<size_t>(threads));
  std::vector<std::array<std::vector<double>, kSteps>> stepLat(static_cast<size_t>(threads));
  const auto start = Clock::now();
  std::vector<std::thread> drivers;
  std::atomic<int> running{threads};
  const int per = clients / threads;
  for (int t = 0; t < threads; ++t) {
    const int count = t == threads - 1 ? clients - per * t : per;
    drivers.emplace_back([&, t, count] {
      Drive(shared, per * t, count, lat[static_cast<size_t>(t)], stepLat[static_cast<size_t>(t)]);
      --running;
    });
  }
  // The play begins once every client has entered (or failed).
  while (running > 0 && shared.entered + shared.failed < clients) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto playStart = Clock::now();
  const ServerFigures figuresStart = server.figures();
  for (auto& d : drivers) d.join();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.playSeconds = std::chrono::duration<double>(Clock::now() - playStart).count();
  const ServerFigures figuresEnd = server.figures();
  result.playLoopCpuSeconds = figuresEnd.loopCpuSeconds - figuresStart.loopCpuSeconds;
  result.playWrites = figuresEnd.writes - figuresStart.writes;
  result.playCommits = figuresEnd.commits - figuresStart.commits;
  result.linesDropped = figuresEnd.linesDropped;
  server.stop();
  for (auto& l : lat) result.latenciesMs.insert(result.latenciesMs.end(), l.begin(), l.end());
  for (auto& per : stepLat)
    for (int k = 0; k < kSteps; ++k)
      result.stepMs[static_cast<size_t>(k)].insert(result.stepMs[static_cast<size_t>(k)].end(),
                                                   per[static_cast<size_t>(k)].begin(), per[static_cast<size_t>(k)].end());
  result.failed = shared.failed;
  result.connectFailed = shared.connectFailed;
  result.closed = shared.closed;
  result.timedOut = shared.timedOut;
  result.loginsPerS = shared.logins.perSecond();
  std::filesystem::remove_all(dir);
  return result;
}

void PrepareProcess() {
  signal(SIGPIPE, SIG_IGN);
  rlimit rl{};
  getrlimit(RLIMIT_NOFILE, &rl);
  const rlimit wide{65536, 65536};  // 10,000 clients and their server ends in one process
  if (rl.rlim_max >= wide.rlim_max || setrlimit(RLIMIT_NOFILE, &wide) != 0) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
}

double Rate(const RunResult& r) { return r.seconds > 0 ? static_cast<double>(r.latenciesMs.size()) / r.seconds : 0; }

// The sample of every run's step `k`.
std::vector<double> StepSample(const std::vector<RunResult>& runs, int k) {
  std::vector<double> all;
  for (const RunResult& r : runs)
    all.insert(all.end(), r.stepMs[static_cast<size_t>(k)].begin(), r.stepMs[static_cast<size_t>(k)].end());
  return all;
}

int Failed(const std::vector<RunResult>& runs) {
  int n = 0;
  for (const RunResult& r : runs) n += r.failed;
  return n;
}

constexpr const char* kStepNames[kSteps] = {"register", "login", "create", "enter", "chat", "search", "travel"};

// Echo, durable echo and game runs alternate `pairs` times; the ratios are
// each round's, and the figure is their median: a single pair swings with
// the machine (the first echo of a process also pays for warming the
// kernel's socket caches).
void BM_ServerLoad(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  Setup setup;
  setup.sync = state.range(1) ? "full" : "normal";
  Pace pace{static_cast<int>(state.range(2)), static_cast<int>(state.range(3))};
  pace.chats = static_cast<int>(state.range(4));
  pace.chatGapMs = static_cast<int>(state.range(5));
  const int pairs = static_cast<int>(state.range(6));
  std::vector<RunResult> games, echoes, durables;
  for (auto _ : state) {
    for (int i = 0; i < pairs; ++i) {
      echoes.push_back(RunLoad(clients, 4, Mode::Echo, setup, pace));
      durables.push_back(RunLoad(clients, 4, Mode::DurableEcho, setup, pace));
      games.push_back(RunLoad(clients, 4, Mode::Game, setup, pace));
    }
  }
  eng::SetLogSink(previous);
  std::vector<double> rates, echoRates, durableRates, ratios, durableRatios;
  std::vector<double> p50s, p99s, echoP50s, echoP99s, durableP50s, durableP99s;
  for (size_t i = 0; i < games.size(); ++i) {
    const RunResult &g = games[i], &e = echoes[i], &d = durables[i];
    rates.push_back(Rate(g));
    echoRates.push_back(Rate(e));
    durableRates.push_back(Rate(d));
    ratios.push_back(Ratio(Rate(g), Rate(e)));
    durableRatios.push_back(Ratio(Rate(g), Rate(d)));
    p50s.push_back(Percentile(g.latenciesMs, 0.50));
    p99s.push_back(Percentile(g.latenciesMs, 0.99));
    echoP50s.push_back(Percentile(e.latenciesMs, 0.50));
    echoP99s.push_back(Percentile(e.latenciesMs, 0.99));
    durableP50s.push_back(Percentile(d.latenciesMs, 0.50));
    durableP99s.push_back(Percentile(d.latenciesMs, 0.99));
  }
  const double p50 = Median(p50s), p99 = Median(p99s), echoP50 = Median(echoP50s), echoP99 = Median(echoP99s);
  const double durableP50 = Median(durableP50s), durableP99 = Median(durableP99s);
  const int failed = Failed(games) + Failed(echoes) + Failed(durables);
  state.counters["answers_per_s"] = Median(rates);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["echo_per_s"] = Median(echoRates);
  state.counters["durable_echo_per_s"] = Median(durableRates);
  state.counters["ratio_to_echo"] = Median(ratios);
  state.counters["ratio_to_durable_echo"] = Median(durableRatios);
  state.counters["p99_to_durable_echo"] = Ratio(p99, durableP99);
  state.counters["failed"] = failed;
  std::printf("server_load: %d clients, synchronous=%s, think %d ms, ramp %d ms, %d chat lines %d ms apart, "
              "%d rounds (medians):\n"
              "  game         %.0f answers/s, p50 %.2f ms, p99 %.2f ms\n"
              "  echo         %.0f answers/s, p50 %.2f ms, p99 %.2f ms\n"
              "  durable echo %.0f answers/s, p50 %.2f ms, p99 %.2f ms (a commit per turn, the same fan-out)\n"
              "  ratio to durable echo: throughput %.2f (rounds %.2f to %.2f), p50 %.1f, p99 %.1f\n"
              "  ratio to echo: throughput %.2f (rounds %.2f to %.2f), p50 %.1f, p99 %.1f; failed %d\n",
              clients, setup.sync.c_str(), pace.thinkMs, pace.rampMs, pace.chats, pace.chatGapMs, pairs, Median(rates),
              p50, p99, Median(echoRates), echoP50, echoP99, Median(durableRates), durableP50, durableP99,
              Median(durableRatios), *std::min_element(durableRatios.begin(), durableRatios.end()),
              *std::max_element(durableRatios.begin(), durableRatios.end()), Ratio(p50, durableP50),
              Ratio(p99, durableP99), Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), Ratio(p50, echoP50), Ratio(p99, echoP99), failed);
  for (int k = 0; k <= kChatStep && k < pace.requests(); ++k) {
    const auto game = StepSample(games, k);
    std::printf("  %-8s p50 %.2f ms, p99 %.2f ms (durable echo p99 %.2f ms)\n", kStepNames[k], Percentile(game, 0.5),
                Percentile(game, 0.99), Percentile(StepSample(durables, k), 0.99));
  }
}

// 1000 players chatting at the rate each may (one line per 3 s), with no
// server-wide budget: every line goes to 999 others. While they chat, the
// server's writes per receiver per second against the batch rate
// (1000 / broadcast_flush_ms), and its loop thread's share of a core against
// the durable echo's, which fans the same lines out; the two alternate.
void BM_ChatFanOut(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  Pace pace{100, 1000, 4, 3050};
  const Setup setup;
  std::vector<RunResult> games, durables;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      durables.push_back(RunLoad(clients, 4, Mode::DurableEcho, setup, pace));
      games.push_back(RunLoad(clients, 4, Mode::Game, setup, pace));
    }
  }
  eng::SetLogSink(previous);
  auto perReceiver = [&](const RunResult& r) { return r.playWrites / (r.playSeconds * clients); };
  auto core = [](const RunResult& r) { return Ratio(r.playLoopCpuSeconds, r.playSeconds); };
  std::vector<double> writes, echoWrites, cores, echoCores, chatP99;
  for (size_t i = 0; i < games.size(); ++i) {
    writes.push_back(perReceiver(games[i]));
    echoWrites.push_back(perReceiver(durables[i]));
    cores.push_back(core(games[i]));
    echoCores.push_back(core(durables[i]));
    chatP99.push_back(Percentile(games[i].stepMs[kChatStep], 0.99));
  }
  const double limit = 1000.0 / srv::ServerConfig{}.broadcastFlushMs;
  state.counters["writes_per_receiver_s"] = Median(writes);
  state.counters["writes_to_batch_rate"] = Ratio(Median(writes), limit);
  state.counters["loop_core_share"] = Median(cores);
  state.counters["core_share_to_durable_echo"] = Ratio(Median(cores), Median(echoCores));
  state.counters["failed"] = Failed(games) + Failed(durables);
  std::printf("chat fan-out: %d players, 4 lines each 3.05 s apart, %d rounds (medians):\n"
              "  writes per receiver per second: game %.1f, durable echo %.1f; game to the batch rate (%.0f/s) %.2f\n"
              "  loop thread, share of a core while chatting: game %.3f, durable echo %.3f; ratio %.2f\n"
              "  chat p99 %.2f ms; failed %d\n",
              clients, rounds, Median(writes), Median(echoWrites), limit, Ratio(Median(writes), limit), Median(cores),
              Median(echoCores), Ratio(Median(cores), Median(echoCores)), Median(chatP99),
              Failed(games) + Failed(durables));
}

// 10,000 players, every one trying to chat (one line per 3 s), searching and
// travelling in turn, a second apart, under the default server-wide chat
// budget: connections dropped (none may be), lines dropped for slow
// readers, and search and travel p99 (goal 20 ms), beside the durable echo
// of the same requests.
void BM_Crowd(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  Pace pace{1000, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)), 1000};
  pace.roam = true;
  Setup setup;
  setup.worldChatLinesPerS = srv::ServerConfig{}.worldChatLinesPerS;
  RunResult game, durable;
  for (auto _ : state) {
    durable = RunLoad(clients, 4, Mode::DurableEcho, setup, pace);
    game = RunLoad(clients, 4, Mode::Game, setup, pace);
  }
  eng::SetLogSink(previous);
  const double search = Percentile(game.stepMs[kSearch], 0.99), travel = Percentile(game.stepMs[kTravel], 0.99);
  state.counters["failed"] = game.failed;
  state.counters["search_p99_ms"] = search;
  state.counters["travel_p99_ms"] = travel;
  state.counters["lines_dropped"] = static_cast<double>(game.linesDropped);
  std::printf("crowd: %d players chatting, searching and travelling, budget %d lines/s:\n"
              "  game: %d connections failed (%d at connect, %d closed, %d unfinished), %llu lines dropped for slow "
              "readers, loop %.2f of a core\n"
              "  search p99 %.2f ms (durable echo %.2f), travel p99 %.2f ms (durable echo %.2f), chat p99 %.2f ms\n",
              clients, setup.worldChatLinesPerS, game.failed, game.connectFailed, game.closed, game.timedOut, static_cast<unsigned long long>(game.linesDropped),
              Ratio(game.playLoopCpuSeconds, game.playSeconds), search, Percentile(durable.stepMs[kSearch], 0.99),
              travel, Percentile(durable.stepMs[kTravel], 0.99), Percentile(game.stepMs[kChatStep], 0.99));
}

// Rows written per second by SQLite's own commit loop through the server's
// store: `roles` roles, the same UPDATE of one role per request, `group`
// requests per COMMIT, with the given synchronous setting.
double CommitLoopRate(int roles, double group, int total, const std::string& sync) {
  const auto dir = std::filesystem::temp_directory_path() / ("lw-commit-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "loop.db");
  double rate = 0;
  {
    srv::Storage store((dir / "loop.db").string(), sync);
    std::vector<srv::Role> all(static_cast<size_t>(roles));
    store.beginTurn();
    for (int i = 0; i < roles; ++i) {
      srv::Role& r = all[static_cast<size_t>(i)];
      r.accountId = store.createAccount("loop" + std::to_string(i), "x", 0);
      r.name = "L" + std::to_string(i);
      store.createRole(r, 0);
    }
    store.commitTurn();
    const int perCommit = std::max(1, static_cast<int>(group + 0.5));
    const auto start = Clock::now();
    for (int done = 0; done < total;) {
      store.beginTurn();
      for (int k = 0; k < perCommit && done < total; ++k, ++done) {
        srv::Role& r = all[static_cast<size_t>(done % roles)];
        ++r.hp;
        store.saveRole(r);
      }
      store.commitTurn();
    }
    rate = total / std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::filesystem::remove_all(dir);
  return rate;
}

// Saturated writes: each of `clients` players always has a doctor request
// out (each writes its role and is answered after the turn's commit),
// against SQLite's own commit loop grouping as many writes per COMMIT as the
// game's turns grouped answers; the two alternate.
void BM_Writes(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(2));
  Pace pace{0, 0, static_cast<int>(state.range(1)), 0};
  pace.doctor = true;
  const Setup setup;
  std::vector<double> rates, loops, ratios, groups, cpuPerAnswer;
  int failed = 0;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      const RunResult r = RunLoad(clients, 4, Mode::Game, setup, pace);
      const double answers = static_cast<double>(r.stepMs[kDoctor].size());
      const double group = r.playCommits > 0 ? answers / static_cast<double>(r.playCommits) : 1;
      rates.push_back(answers / r.playSeconds);
      groups.push_back(group);
      cpuPerAnswer.push_back(r.playLoopCpuSeconds / answers * 1e6);
      loops.push_back(CommitLoopRate(clients, group, static_cast<int>(answers), setup.sync));
      ratios.push_back(Ratio(rates.back(), loops.back()));
      failed += r.failed;
    }
  }
  eng::SetLogSink(previous);
  state.counters["answers_per_s"] = Median(rates);
  state.counters["commit_loop_per_s"] = Median(loops);
  state.counters["ratio_to_commit_loop"] = Median(ratios);
  state.counters["failed"] = failed;
  std::printf("writes: %d players, %d doctor requests each, back to back, %d rounds (medians):\n"
              "  game %.0f answers/s, %.0f answers per commit, loop thread %.1f us per answer\n"
              "  SQLite's commit loop at that grouping: %.0f writes/s; ratio %.2f (rounds %.2f to %.2f); failed %d\n",
              clients, pace.chats, rounds, Median(rates), Median(groups), Median(cpuPerAnswer), Median(loops),
              Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()), failed);
}

// Verifications per second of `workers` processes doing nothing but
// argon2id verification of one password at the server's default cost.
double VerifyRate(int total, int workers) {
  const srv::ServerConfig cost;
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(hash, "password", 8, static_cast<unsigned long long>(cost.pwhashOpsLimit),
                                             static_cast<size_t>(cost.pwhashMemLimit)) != 0)
    return 0;
  const auto start = Clock::now();
  std::vector<pid_t> kids;
  for (int w = 0; w < workers; ++w) {
    const int share = total / workers + (w < total % workers ? 1 : 0);
    const pid_t pid = fork();
    if (pid == 0) {
      int ok = 0;
      for (int i = 0; i < share; ++i) ok += crypto_pwhash_str_verify(hash, "password", 8) == 0;
      _exit(ok == share ? 0 : 1);
    }
    if (pid > 0) kids.push_back(pid);
  }
  bool allOk = true;
  for (const pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  return allOk && s > 0 ? total / s : 0;
}

// Logins per second at the real (interactive) argon2id limits on the default
// workers, the logins starting once every registration is done, against
// as many processes doing only argon2id verification at the same cost; the
// two alternate.
void BM_Logins(benchmark::State& state) {
  PrepareProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  const int clients = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  Pace pace{0, 0, 1, 0};
  pace.loginBarrier = true;
  Setup setup;
  setup.sync = "normal";
  setup.realHashing = true;
  const int workers = srv::HashWorkerCount(srv::ServerConfig{});
  std::vector<double> logins, verifies, ratios;
  int failed = 0;
  for (auto _ : state) {
    for (int i = 0; i < rounds; ++i) {
      verifies.push_back(VerifyRate(clients, workers));
      const RunResult r = RunLoad(clients, 4, Mode::Game, setup, pace);
      logins.push_back(r.loginsPerS);
      failed += r.failed;
      ratios.push_back(Ratio(logins.back(), verifies.back()));
    }
  }
  eng::SetLogSink(previous);
  state.counters["logins_per_s"] = Median(logins);
  state.counters["verifications_per_s"] = Median(verifies);
  state.counters["ratio_to_verification"] = Median(ratios);
  state.counters["failed"] = failed;
  std::printf("logins: %d clients at the interactive argon2id limits on %d workers, %d rounds (medians): "
              "%.1f logins/s; %d processes verifying only: %.1f/s; ratio %.2f (rounds %.2f to %.2f); failed %d\n",
              clients, workers, rounds, Median(logins), workers, Median(verifies), Median(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()), failed);
}

}  // namespace

// Arguments: clients, synchronous full (1) or normal (0), think time, ramp,
// chat lines per client and the time between them, rounds. Without think
// time every client always has a request out: throughput, and the queueing
// that 1000 simultaneous requests make; it is run with and without the chat
// step, whose line goes to the 999 others. With think time: latency at a
// player's pace.
BENCHMARK(BM_ServerLoad)
    ->Args({1000, 1, 0, 0, 1, 0, 7})
    ->Args({1000, 1, 0, 0, 0, 0, 7})
    ->Args({1000, 1, 100, 1000, 1, 0, 1})
    ->Args({1000, 0, 100, 1000, 1, 0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Players, rounds.
BENCHMARK(BM_ChatFanOut)->Args({1000, 2})->Iterations(1)->Unit(benchmark::kMillisecond);
// Players, ramp, requests after entering.
BENCHMARK(BM_Crowd)->Args({10000, 10000, 12})->Iterations(1)->Unit(benchmark::kMillisecond);
// Players, requests each, rounds.
BENCHMARK(BM_Writes)->Args({1000, 100, 3})->Iterations(1)->Unit(benchmark::kMillisecond);
// Clients, rounds.
BENCHMARK(BM_Logins)->Args({200, 3})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
