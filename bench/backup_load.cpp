// An online backup while players play: the answer latency of gold purchases
// while the copy runs, against the same players' latency just before it, in
// the same run. The world has many stored roles, so the copy takes a while.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/Stats.h"
#include "engine/Log.h"
#include "net/FrameCodec.h"
#include "net/MsgCatalogue.h"
#include "server/AdminSocket.h"
#include "server/GameServer.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kStoredRoles = 20000;
constexpr int kPlayers = 8;

// A blocking loopback client: one request, then the frames up to its answer.
class Player {
 public:
  explicit Player(uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    const int one = 1;
    // Small requests leave at once instead of waiting to be merged, which would otherwise show up
    // in the measured latency.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Player() { close(fd_); }
  // Sends one request, then reads frames until one begins with the id `answer`; frames with other
  // ids are dropped. False when the connection, the frame or the send fails, or when the peer
  // closes.
  bool Ask(const srv::BodyWriter& body, uint32_t answer) {
    SFrame f;
    if (!ok_ || !BuildFrame(body.body(), true, f)) return false;
    const auto bytes = f.Bytes();
    if (send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) return false;
    for (;;) {
      // Frames already received are used up before the socket is read again, since one recv can
      // bring several. Bytes after the answer stay in the cutter for the next call.
      const auto r = cutter_.Next();
      if (r.status == FrameCutter::Status::Body) {
        srv::BodyReader in(r.body);
        if (in.u32() == answer) return true;
        continue;
      }
      if (r.status == FrameCutter::Status::BadLength) return false;
      pollfd p{fd_, POLLIN, 0};
      // The five seconds apply to each wait, not to the whole request, so arriving data starts
      // them afresh.
      if (poll(&p, 1, 5000) <= 0) return false;
      auto room = cutter_.FreeSpace();
      const ssize_t n = recv(fd_, room.data(), room.size(), 0);
      if (n <= 0) return false;
      cutter_.Commit(static_cast<int>(n));
    }
  }

 private:
  int fd_ = -1;
  bool ok_ = false;
  FrameCutter cutter_{true};
};

srv::BodyWriter Text(uint32_t id, std::string_view text) {
  srv::BodyWriter w(id);
  // The length goes ahead of the text: "wpay.gold120" is written as 12 followed by its 12 bytes.
  w.i32(static_cast<int32_t>(text.size())).bytes(text);
  return w;
}

// Roles with a few bag slots each, written straight into the store.
void StoreRoles(const std::string& path) {
  // Local to this function, so the store is destroyed before the server is made on the same path.
  srv::Storage store(path, "normal");
  store.beginTurn();
  for (int i = 0; i < kStoredRoles; ++i) {
    srv::Role r;
    r.accountId = store.createAccount("stored" + std::to_string(i), "x", 1);
    r.name = "S" + std::to_string(i);
    for (int s = 0; s < 5; ++s) r.bag.push_back(srv::BagSlot{s, 10260, 1, -1});
    // The role comes before its slots, because saveBagSlot takes the role's id.
    store.createRole(r, 1);
    for (const auto& slot : r.bag) store.saveBagSlot(r.id, slot);
  }
  store.commitTurn();
}

void BM_BackupUnderLoad(benchmark::State& state) {
  // The process id keeps runs side by side in separate directories, and a leftover from an earlier
  // process with the same id is removed.
  const auto dir = std::filesystem::temp_directory_path() / ("lw-backup-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  srv::ServerOptions opt;
  opt.dbPath = (dir / "world.db").string();
  opt.assetDir = LW_DEFAULT_ASSET_DIR;
  // Cheap password hashing and very high limits keep the server from throttling eight players who
  // share one address and buy without pause.
  opt.config.pwhashOpsLimit = 1;
  opt.config.pwhashMemLimit = 8192;
  opt.config.maxConnectionsPerAddress = 100000;
  opt.config.newAccountsPerAddressPerHour = 1000000;
  opt.config.addressRequestWorkMsPerS = 1000000;
  opt.config.buyGoldPerMinute = 1000000;
  opt.config.buyGoldPerDay = 1000000;
  StoreRoles(opt.dbPath);
  srv::GameServer server(opt);
  std::string error;
  if (!server.listen(error)) return state.SkipWithError(error.c_str());
  std::thread loop([&] { server.run(); });

  for (auto _ : state) {
    struct Sample {
      Clock::time_point at;
      double ms;
    };
    // The player threads hold references to these locals, so they have to be joined before the
    // iteration ends.
    std::mutex mutex;
    std::vector<Sample> samples;
    std::atomic<bool> stop{false};
    std::atomic<int> ready{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kPlayers; ++i)
      players.emplace_back([&, i] {
        Player p(server.port());
        const std::string device = "bench-device-" + std::to_string(i) + "-" + std::to_string(state.iterations());
        srv::BodyWriter create(MSG_CTOS_Player_Create_Info);
        const std::string name = "B" + std::to_string(i) + "x" + std::to_string(state.iterations());
        create.i32(1).i32(0).i32(static_cast<int32_t>(name.size())).i32(1).bytes(name).bytes("w");
        if (!p.Ask(Text(MSG_CTOS_MacAddr_UserLogOn, device), MSG_STOC_UserLogOn_Result) ||
            !p.Ask(create, MSG_STOC_Player_Create_Result) ||
            !p.Ask(srv::BodyWriter(MSG_CTOS_Player_Info), MSG_STOC_Player_EnterGame))
          return;
        // Counted only after logon, role creation and entry into the world, so none of that lands
        // in the samples.
        ++ready;
        // Each player collects its own samples and takes the lock once at the end, which keeps
        // waiting for the mutex out of the timed loop.
        std::vector<Sample> mine;
        while (!stop) {
          const auto t0 = Clock::now();
          if (!p.Ask(Text(MSG_CTOS_Buy_Gold, "wpay.gold120"), MSG_STOC_Buy_Gold_Result)) break;
          mine.push_back({t0, std::chrono::duration<double, std::milli>(Clock::now() - t0).count()});
        }
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), mine.begin(), mine.end());
      });
    while (ready < kPlayers) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One second of purchases without a copy running supplies the baseline.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const std::string copy = (dir / ("copy" + std::to_string(state.iterations()) + ".db")).string();
    const auto begin = Clock::now();
    std::string text;
    const bool ok = srv::AdminRequest(srv::AdminSocket::PathFor(opt.dbPath), {"backup", copy}, text);
    const auto end = Clock::now();
    stop = true;
    for (auto& t : players) t.join();
    if (!ok) return state.SkipWithError(text.c_str());
    std::vector<double> before, during;
    for (const Sample& s : samples) {
      // Sorted by when the purchase began. With a copy from 1000 to 3000 ms, a start at 990 counts
      // as before even if its answer came during the copy, 2990 counts as during, and 3005 is left
      // out.
      if (s.at < begin) before.push_back(s.ms);
      else if (s.at < end) during.push_back(s.ms);
    }
    state.counters["backup_s"] = std::chrono::duration<double>(end - begin).count();
    state.counters["db_MB"] = static_cast<double>(std::filesystem::file_size(copy)) / 1e6;
    state.counters["p50_before_ms"] = bench::Median(before);
    state.counters["p50_during_ms"] = bench::Median(during);
    // With 150 samples this is index 148 of the sorted list, the second slowest.
    state.counters["p99_before_ms"] = bench::Percentile(before, 0.99);
    state.counters["p99_during_ms"] = bench::Percentile(during, 0.99);
    // Above 1 when the slowest answers took longer during the copy; 0 when there is no baseline.
    state.counters["p99_ratio"] = bench::Ratio(bench::Percentile(during, 0.99), bench::Percentile(before, 0.99));
    state.counters["answers_during"] = static_cast<double>(during.size());
  }
  server.stop();
  loop.join();
  std::filesystem::remove_all(dir);
}
// One iteration is a whole backup, and each of the three repetitions stores the roles and starts a
// server anew.
BENCHMARK(BM_BackupUnderLoad)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
