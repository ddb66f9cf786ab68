// How long a request waits from being queued on an idle, connected NetClient
// (the game's client, its send thread polling) until a plain listening
// socket on loopback has read it whole. The baseline, measured in the same
// run and round by round in turn with it, is the same frame written with
// send() on a connected loopback pair and read the same way. Each round
// starts after an idle gap of 0 to 15 ms, so requests fall anywhere in the
// send thread's poll, as a player's taps do.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <span>
#include <thread>
#include <vector>

#include "bench/Listener.h"
#include "bench/Stats.h"
#include "net/FrameCodec.h"
#include "net/NetClient.h"

namespace {
using bench::Listener;
using bench::Percentile;
using bench::Ratio;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 150;
constexpr int kMaxGapMs = 15;  // one poll of the send thread
constexpr uint32_t kRequestId = 920124;
constexpr int kReadTimeoutMs = 2000;

int ConnectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The reading end: cuts frames out of what arrives on `fd`.
struct Reader {
  int fd = -1;
  FrameCutter cutter{true};
  // True once the next whole body has been read and equals `expect`.
  bool Next(std::span<const uint8_t> expect) {
    for (;;) {
      const auto r = cutter.Next();
      if (r.status == FrameCutter::Status::Body)
        return std::equal(r.body.begin(), r.body.end(), expect.begin(), expect.end());
      if (r.status == FrameCutter::Status::BadLength) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, kReadTimeoutMs) <= 0) return false;
      const auto room = cutter.FreeSpace();
      const ssize_t n = recv(fd, room.data(), room.size(), 0);
      if (n <= 0) return false;
      cutter.Commit(static_cast<int>(n));
    }
  }
};

CBombMessage Request(int round) {
  CBombMessage m;
  m.m_ByteData.Add(static_cast<unsigned long>(kRequestId));
  m.m_ByteData.Add(round);
  return m;
}

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void BM_SendWait(benchmark::State& state) {
  std::vector<double> client, direct;
  int failed = 0;
  for (auto _ : state) {
    Listener listener;
    NetClient net;
    if (listener.port == 0 || !net.Connect("127.0.0.1", listener.port)) {
      state.SkipWithError("no loopback connection for the client");
      return;
    }
    Reader fromClient{listener.Accept()};
    net.Build();
    const int directOut = ConnectTo(listener.port);
    Reader fromDirect{listener.Accept()};
    if (fromClient.fd < 0 || directOut < 0 || fromDirect.fd < 0) {
      state.SkipWithError("no loopback connection for the baseline");
      return;
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> gapMs(0, kMaxGapMs);
    for (int i = 0; i < kRounds; ++i) {
      CBombMessage m = Request(i);
      const std::span<const uint8_t> body(m.m_ByteData.GetData(), static_cast<size_t>(m.m_ByteData.GetSize()));
      SFrame frame;
      BuildFrame(body, true, frame);

      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(rng)));
      auto queued = Clock::now();
      const bool sent = send(directOut, frame.m_Data.data(), static_cast<size_t>(frame.m_nSize), MSG_NOSIGNAL) == frame.m_nSize;
      if (sent && fromDirect.Next(body)) direct.push_back(MsSince(queued));
      else ++failed;

      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs(rng)));
      queued = Clock::now();
      net.OnSendMessage(m);
      if (fromClient.Next(body)) client.push_back(MsSince(queued));
      else ++failed;
    }
    net.DisConnect();
    close(directOut);
    close(fromDirect.fd);
    close(fromClient.fd);
  }
  const double p50 = Percentile(client, 0.50), p99 = Percentile(client, 0.99);
  const double directP50 = Percentile(direct, 0.50), directP99 = Percentile(direct, 0.99);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["direct_p50_ms"] = directP50;
  state.counters["direct_p99_ms"] = directP99;
  state.counters["p50_to_direct"] = Ratio(p50, directP50);
  state.counters["failed"] = failed;
  std::printf("send_wait: %d rounds, idle gaps 0-%d ms: client p50 %.2f ms, p99 %.2f ms; direct send() p50 %.3f ms, "
              "p99 %.3f ms; p50_to_direct %.0f; %d failed\n",
              kRounds, kMaxGapMs, p50, p99, directP50, directP99, Ratio(p50, directP50), failed);
}

BENCHMARK(BM_SendWait)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
