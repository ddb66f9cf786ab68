// Honest players' latency while other connections flood the server with
// requests that are cheap to send and costly to answer (rankings from the
// top, the attack log, bag resends, gold packages), from two addresses with
// 32 connections each. One run: the honest players alone (the baseline), then
// under the attack, then the two seconds after it, each as p99 of the honest
// answers sent in that window. The same run again with the defences lifted
// (a ranking list built per request, no work budget) shows what they buy.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
using namespace std::chrono_literals;

constexpr int kFillers = 1000;  // roles in the lists besides the players
constexpr int kHonest = 200;
constexpr int kAttackers = 64;  // 32 from each of two addresses
constexpr auto kBaseline = 3s, kAttack = 5s, kAfter = 2s;
constexpr auto kThink = 50ms;   // an honest player's pace: one request per kThink

// A blocking client for setting the scene up.
struct Peer {
  int fd = -1;
  FrameCutter cutter{true};
  ~Peer() {
    if (fd >= 0) close(fd);
  }
};

bool Open(Peer& p, uint16_t port, const std::string& from) {
  p.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in src{};
  src.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &src.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int one = 1;
  setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return bind(p.fd, reinterpret_cast<sockaddr*>(&src), sizeof src) == 0 &&
         connect(p.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

std::vector<uint8_t> Framed(const srv::BodyWriter& w) {
  SFrame f;
  BuildFrame(w.body(), true, f);
  return {f.m_Data.begin(), f.m_Data.begin() + f.m_nSize};
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The first int of the next answer `id` (INT32_MIN when none came in time).
int32_t Await(Peer& p, uint32_t id) {
  const auto deadline = Clock::now() + 20s;
  for (;;) {
    for (auto r = p.cutter.Next(); r.status == FrameCutter::Status::Body; r = p.cutter.Next()) {
      uint32_t got = 0;
      int32_t first = 0;
      std::memcpy(&got, r.body.data(), std::min<size_t>(4, r.body.size()));
      if (r.body.size() >= 8) std::memcpy(&first, r.body.data() + 4, 4);
      if (got == id) return first;
    }
    pollfd pf{p.fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || poll(&pf, 1, static_cast<int>(left)) != 1) return INT32_MIN;
    auto room = p.cutter.FreeSpace();
    const ssize_t n = recv(p.fd, room.data(), room.size(), 0);
    if (n <= 0) return INT32_MIN;
    p.cutter.Commit(static_cast<int>(n));
  }
}

srv::BodyWriter TwoTexts(uint32_t id, const std::string& a, const std::string& b) {
  srv::BodyWriter w(id);
  w.i32(static_cast<int32_t>(a.size())).i32(static_cast<int32_t>(b.size())).bytes(a).bytes(b);
  return w;
}

// Registers, logs in and creates a role; enters the world when asked.
bool Play(Peer& p, const std::string& name, bool enter) {
  SendAll(p.fd, Framed(TwoTexts(MSG_CTOS_User_Register, name, "password")));
  if (Await(p, MSG_STOC_UserRegister_Result) <= 0) return false;
  SendAll(p.fd, Framed(TwoTexts(MSG_CTOS_UserLogOn, name, "password")));
  if (Await(p, MSG_STOC_UserLogOn_Result) != -4) return false;
  srv::BodyWriter create(MSG_CTOS_Player_Create_Info);
  create.i32(1).i32(0).i32(static_cast<int32_t>(name.size())).i32(5).bytes(name).bytes("words");
  SendAll(p.fd, Framed(create));
  if (Await(p, MSG_STOC_Player_Create_Result) <= 0) return false;
  if (!enter) return true;
  SendAll(p.fd, Framed(srv::BodyWriter(MSG_CTOS_Player_Info)));
  return Await(p, MSG_STOC_Player_EnterGame) != INT32_MIN;
}

// Sets up `count` players named prefix<i> from `from(i)`, eight at a time.
std::vector<std::unique_ptr<Peer>> Players(uint16_t port, const std::string& prefix, int count, bool enter,
                                           std::string (*from)(int)) {
  std::vector<std::unique_ptr<Peer>> peers(static_cast<size_t>(count));
  std::atomic<int> next{0}, failed{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t)
    workers.emplace_back([&] {
      for (int i; (i = next++) < count;) {
        auto p = std::make_unique<Peer>();
        if (!Open(*p, port, from(i)) || !Play(*p, prefix + std::to_string(i), enter)) ++failed;
        peers[static_cast<size_t>(i)] = std::move(p);
      }
    });
  for (auto& w : workers) w.join();
  if (failed) throw std::runtime_error(std::to_string(failed.load()) + " " + prefix + " players could not be set up");
  return peers;
}

std::string HonestAddress(int i) { return "127.0.1." + std::to_string(1 + i % 200); }
std::string AttackAddress(int i) { return i % 2 ? "127.0.0.2" : "127.0.0.3"; }
std::string FillerAddress(int i) { return "127.0.2." + std::to_string(1 + i % 200); }

// One chunk of the attack: the request mix, many times over.
std::vector<uint8_t> AttackChunk() {
  std::vector<uint8_t> chunk;
  auto add = [&](const srv::BodyWriter& w) {
    const auto f = Framed(w);
    chunk.insert(chunk.end(), f.begin(), f.end());
  };
  srv::BodyWriter kills(MSG_CTOS_Rank), lives(MSG_CTOS_Rank), log(MSG_CTOS_Attack_List), gold(MSG_CTOS_Buy_Gold);
  kills.i32(0).i32(0);
  lives.i32(1).i32(0);
  log.i32(1);
  gold.i32(12).bytes("wpay.gold120");
  for (int k = 0; k < 16; ++k) {
    add(kills);
    add(lives);
    add(log);
    add(srv::BodyWriter(MSG_CTOS_Player_Bag));
    add(gold);
  }
  return chunk;
}

// Floods from every attacker until `stop`, reading and dropping every answer.
void Attack(const std::vector<std::unique_ptr<Peer>>& attackers, Clock::time_point begin, Clock::time_point stop,
            Clock::time_point end) {
  std::this_thread::sleep_until(begin);
  const std::vector<uint8_t> chunk = AttackChunk();
  const int ep = epoll_create1(0);
  std::vector<size_t> sent(attackers.size());
  for (size_t i = 0; i < attackers.size(); ++i) {
    fcntl(attackers[i]->fd, F_SETFL, O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLOUT;
    ev.data.u32 = static_cast<uint32_t>(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, attackers[i]->fd, &ev);
  }
  std::array<epoll_event, 128> evs;
  std::vector<char> sink(65536);
  bool sending = true;
  while (Clock::now() < end) {
    if (sending && Clock::now() >= stop) {
      sending = false;  // the attack stops; its connections stay and keep reading
      for (size_t i = 0; i < attackers.size(); ++i) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u32 = static_cast<uint32_t>(i);
        epoll_ctl(ep, EPOLL_CTL_MOD, attackers[i]->fd, &ev);
      }
    }
    const int n = epoll_wait(ep, evs.data(), static_cast<int>(evs.size()), 10);
    for (int k = 0; k < n; ++k) {
      const size_t i = evs[static_cast<size_t>(k)].data.u32;
      const int fd = attackers[i]->fd;
      if (evs[static_cast<size_t>(k)].events & EPOLLIN)
        while (recv(fd, sink.data(), sink.size(), 0) > 0) {
        }
      if (sending && (evs[static_cast<size_t>(k)].events & EPOLLOUT)) {
        const ssize_t w = ::send(fd, chunk.data() + sent[i], chunk.size() - sent[i], MSG_NOSIGNAL);
        if (w > 0) sent[i] = (sent[i] + static_cast<size_t>(w)) % chunk.size();
      }
    }
  }
  close(ep);
}

struct Sample {
  Clock::time_point sentAt;
  double ms;
};

// Every honest player asks for its connection check every kThink, until `end`.
std::vector<Sample> Honest(const std::vector<std::unique_ptr<Peer>>& players, Clock::time_point end) {
  const std::vector<uint8_t> ping = Framed(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  const int ep = epoll_create1(0);
  struct State {
    bool waiting = false;
    Clock::time_point sentAt, nextAt;
  };
  std::vector<State> st(players.size());
  const auto start = Clock::now();
  for (size_t i = 0; i < players.size(); ++i) {
    fcntl(players[i]->fd, F_SETFL, O_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u32 = static_cast<uint32_t>(i);
    epoll_ctl(ep, EPOLL_CTL_ADD, players[i]->fd, &ev);
    st[i].nextAt = start + kThink * static_cast<long>(i) / static_cast<long>(players.size());
  }
  std::vector<Sample> samples;
  std::array<epoll_event, 256> evs;
  // Answers still out at the end are waited for a little longer.
  while (Clock::now() < end + 5s) {
    const auto now = Clock::now();
    bool out = false;
    for (size_t i = 0; i < players.size(); ++i) {
      out |= st[i].waiting;
      if (!st[i].waiting && now < end && st[i].nextAt <= now) {
        st[i].waiting = true;
        st[i].sentAt = now;
        SendAll(players[i]->fd, ping);
      }
    }
    if (now >= end && !out) break;
    const int n = epoll_wait(ep, evs.data(), static_cast<int>(evs.size()), 1);
    for (int k = 0; k < n; ++k) {
      const size_t i = evs[static_cast<size_t>(k)].data.u32;
      Peer& p = *players[i];
      auto room = p.cutter.FreeSpace();
      const ssize_t got = recv(p.fd, room.data(), room.size(), 0);
      if (got <= 0) continue;
      p.cutter.Commit(static_cast<int>(got));
      for (auto r = p.cutter.Next(); r.status == FrameCutter::Status::Body; r = p.cutter.Next()) {
        uint32_t id = 0;
        std::memcpy(&id, r.body.data(), std::min<size_t>(4, r.body.size()));
        if (id != MSG_STOC_AddGameConnect_Result || !st[i].waiting) continue;
        const auto at = Clock::now();
        samples.push_back({st[i].sentAt, std::chrono::duration<double, std::milli>(at - st[i].sentAt).count()});
        st[i].waiting = false;
        // Each player keeps its own slot: paced from its answers, the players
        // that one slow turn answered together would send together from then on.
        st[i].nextAt = std::max(st[i].nextAt + kThink, at);
      }
    }
  }
  close(ep);
  return samples;
}

struct Windows {
  double baseline = 0, attack = 0, after1 = 0, after2 = 0;  // p99, ms
  size_t answered = 0;
};

Windows RunAttack(bool defended) {
  const auto dir = std::filesystem::temp_directory_path() / ("lw-attack-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "attack.db");
  srv::ServerOptions opt;
  opt.dbPath = (dir / "attack.db").string();
  opt.assetDir = LW_DEFAULT_ASSET_DIR;
  opt.config.pwhashOpsLimit = 1;
  opt.config.pwhashMemLimit = 8192;
  // Setting the scene: the attackers' accounts, and fillers made quickly.
  opt.config.newAccountsPerAddressPerHour = 1000000;
  opt.config.startHelpStep = 0;
  if (!defended) {
    opt.config.rankSnapshotMs = 0;
    opt.config.requestWorkMsPerS = 1000000;
    opt.config.addressRequestWorkMsPerS = 1000000;
  }
  srv::GameServer server(opt);
  std::string error;
  if (!server.listen(error)) throw std::runtime_error(error);
  std::thread loop([&] { server.run(); });
  Windows w;
  {
    Players(server.port(), "filler", kFillers, false, FillerAddress);
    const auto honest = Players(server.port(), "honest", kHonest, true, HonestAddress);
    const auto attackers = Players(server.port(), "attacker", kAttackers, true, AttackAddress);
    const auto start = Clock::now();
    const auto attackFrom = start + kBaseline, attackTo = attackFrom + kAttack, end = attackTo + kAfter;
    std::thread attack(Attack, std::cref(attackers), attackFrom, attackTo, end);
    const std::vector<Sample> samples = Honest(honest, end);
    attack.join();
    auto p99 = [&](Clock::time_point from, Clock::time_point to) {
      std::vector<double> v;
      for (const Sample& s : samples)
        if (s.sentAt >= from && s.sentAt < to) v.push_back(s.ms);
      return Percentile(v, 0.99);
    };
    w.baseline = p99(start + 500ms, attackFrom);  // past the first requests' warm-up
    w.attack = p99(attackFrom, attackTo);
    w.after1 = p99(attackTo, attackTo + 1s);
    w.after2 = p99(attackTo + 1s, end);
    w.answered = samples.size();
  }
  server.stop();
  loop.join();
  std::filesystem::remove_all(dir);
  return w;
}

void BM_WorkAttack(benchmark::State& state) {
  bench::PrepareLoadProcess();
  auto previous = eng::SetLogSink([](std::string_view) {});
  Windows on, off;
  for (auto _ : state) {
    on = RunAttack(true);
    off = RunAttack(false);
  }
  eng::SetLogSink(previous);
  state.counters["baseline_p99_ms"] = on.baseline;
  state.counters["attack_p99_ms"] = on.attack;
  state.counters["attack_to_baseline"] = Ratio(on.attack, on.baseline);
  state.counters["after_1s_to_baseline"] = Ratio(on.after1, on.baseline);
  state.counters["undefended_attack_to_baseline"] = Ratio(off.attack, off.baseline);
  auto line = [](const char* name, const Windows& w) {
    std::printf("  %-10s baseline p99 %.2f ms; attack p99 %.2f ms (%.1fx); first second after %.2f ms (%.1fx), "
                "second %.2f ms (%.1fx); %zu honest answers\n",
                name, w.baseline, w.attack, Ratio(w.attack, w.baseline), w.after1, Ratio(w.after1, w.baseline),
                w.after2, Ratio(w.after2, w.baseline), w.answered);
  };
  std::printf("work_attack: %d honest players (one request per %lld ms), %d attackers from 2 addresses "
              "flooding rankings, attack log, bag and purchases; %d roles in the lists:\n",
              kHonest, static_cast<long long>(kThink.count()), kAttackers, kFillers + kHonest + kAttackers);
  line("defended", on);
  line("undefended", off);
}

}  // namespace

BENCHMARK(BM_WorkAttack)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
