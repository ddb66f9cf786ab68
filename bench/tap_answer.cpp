// From a tap to the frame that shows its answer from the server, against a
// tap whose screen change needs no server, in the same run, taps of the two
// kinds taking turns, at several frame rates. The client is the game's own
// session (its threads, its pump on the director's scheduler) and the frame
// loop is paced as the desktop window paces it; the server is a loopback
// echo that answers each request at once. A tap is timed from the start of
// the frame that takes it to the end of the frame that shows its result.
// Goal: the answer within 2 ms of the local change (p99 against p99).
//
// "0.1 s pump" is the same loop with the pump every 0.1 s and no frame woken
// by an answer, for comparison.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/Listener.h"
#include "bench/Stats.h"
#include "desktop/FramePacer.h"
#include "engine/Director.h"
#include "engine/FrameWake.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "net/FrameCodec.h"
#include "session/SocketMng.h"

namespace {

using bench::Percentile;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 80;  // taps per configuration, half of each kind
constexpr uint32_t kRequestId = 920124;
constexpr double kGiveUpSeconds = 2;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Answers every frame it reads with the same body, at once.
class EchoServer {
 public:
  EchoServer() : thread_([this] { Serve(); }) {}
  ~EchoServer() {
    stop_ = true;
    thread_.join();
  }
  EchoServer(const EchoServer&) = delete;
  EchoServer& operator=(const EchoServer&) = delete;
  uint16_t Port() const { return listener_.port; }

 private:
  bool Readable(int fd) {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (listener_.port == 0 || !Readable(listener_.fd)) return;
    const int fd = listener_.Accept();
    FrameCutter cutter(true);
    SFrame out;
    while (fd >= 0 && Readable(fd)) {
      const auto room = cutter.FreeSpace();
      const ssize_t n = recv(fd, room.data(), room.size(), 0);
      if (n <= 0) break;
      cutter.Commit(static_cast<int>(n));
      for (auto r = cutter.Next(); r.status == FrameCutter::Status::Body; r = cutter.Next()) {
        if (!BuildFrame(r.body, true, out)) continue;
        const auto bytes = out.Bytes();
        if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) break;
      }
    }
    if (fd >= 0) close(fd);
  }

  bench::Listener listener_;
  std::atomic<bool> stop_{false};
  std::thread thread_;  // last: it starts once the rest is in place
};

// The session with one handler: the answer's round number into the label.
class AnswerSession : public SocketMng {
 public:
  eng::Label* label = nullptr;
  void OnReceiveMessage(CBombMessage& msg, unsigned long id) override {
    if (id == kRequestId && label) label->setString("answer " + std::to_string(msg.m_ByteData.GetInt()));
  }
};

class TapLayer : public eng::Layer {
 public:
  ENG_CREATE_FUNC(TapLayer)
  std::function<void()> onTap;
  bool onTouchBegan(eng::Touch*) override { return true; }
  void onTouchEnded(eng::Touch*) override {
    if (onTap) onTap();
  }
};

struct NullRenderer final : eng::Renderer {
  void beginFrame() override {}
  void endFrame() override {}
  void drawSprite(const eng::SpriteDraw&) override {}
  void drawRect(const eng::RectDraw&) override {}
  void drawLabel(const eng::LabelDraw&) override {}
  void pushClip(const eng::Rect&) override {}
  void popClip() override {}
};

struct Figures {
  std::vector<double> local, answer;
  int failed = 0;
};

// One configuration: taps taking turns, each after an idle gap of 1 to 3 frames.
Figures Run(int fps, bool asBefore) {
  Figures f;
  const double dt = 1.0 / fps;
  eng::Director::resetInstance();
  eng::Director* d = eng::Director::instance();
  NullRenderer renderer;
  d->setRenderer(&renderer);
  d->setDrawOnlyChanges(true);
  eng::Scene* scene = eng::Scene::create();
  TapLayer* layer = TapLayer::create();
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  eng::Label* label = eng::Label::create("", "Helvetica", 24);
  layer->addChild(label);
  d->runWithScene(scene);
  d->step(static_cast<float>(dt));

  EchoServer server;
  AnswerSession session;
  session.label = label;
  if (server.Port() == 0 || !session.Connect("127.0.0.1", server.Port())) {
    f.failed = kRounds;
    eng::Director::resetInstance();
    return f;
  }
  session.BuildEx();
  eng::FrameWake quiet;  // nobody notifies it
  if (asBefore) d->getScheduler()->schedule(&session, &SocketMng::TickEx, 0.1f);
  desk::FramePacer pacer(asBefore ? quiet : eng::FrameWake::instance());
  const auto frame = [&] {
    d->step(static_cast<float>(dt));
    const auto shown = Clock::now();
    pacer.waitForNext(dt);
    return shown;
  };

  std::mt19937 rng(11);
  std::uniform_int_distribution<int> gap(1, 3);
  for (int i = 0; i < kRounds; ++i) {
    const bool local = i % 2 == 0;
    const std::string want = (local ? "local " : "answer ") + std::to_string(i);
    layer->onTap = [&, i, local] {
      if (local) {
        label->setString("local " + std::to_string(i));
        return;
      }
      CBombMessage m;
      m.m_ByteData.Add(static_cast<unsigned long>(kRequestId));
      m.m_ByteData.Add(i);
      session.OnSendMessage(m);
    };
    for (int g = gap(rng); g > 0; --g) frame();
    d->queueTouch(eng::TouchPhase::Began, i, {320, 480});
    frame();
    d->queueTouch(eng::TouchPhase::Ended, i, {320, 480});
    const auto tapped = Clock::now();
    bool seen = false;
    while (!seen && MsBetween(tapped, Clock::now()) < kGiveUpSeconds * 1000) {
      const auto shown = frame();
      if (label->getString() == want) {
        (local ? f.local : f.answer).push_back(MsBetween(tapped, shown));
        seen = true;
      }
    }
    if (!seen) ++f.failed;
  }
  session.ReleaseEx();
  d->setRenderer(nullptr);
  eng::Director::resetInstance();
  return f;
}

void Report(benchmark::State& state, const char* name, int fps, const Figures& f) {
  const double l50 = Percentile(f.local, 0.5), l99 = Percentile(f.local, 0.99);
  const double a50 = Percentile(f.answer, 0.5), a99 = Percentile(f.answer, 0.99);
  const std::string key = std::string(name) + "_" + std::to_string(fps);
  state.counters[key + "_behind_p99_ms"] = a99 - l99;
  std::printf("tap_answer %-10s %3d fps: local change p50 %.2f p99 %.2f ms; answer p50 %.2f p99 %.2f ms; "
              "answer behind local p50 %.2f p99 %.2f ms; %d failed\n",
              name, fps, l50, l99, a50, a99, a50 - l50, a99 - l99, f.failed);
}

void BM_TapAnswer(benchmark::State& state) {
  for (auto _ : state) {
    for (int fps : {30, 60, 144}) {
      Report(state, "per frame", fps, Run(fps, false));
      Report(state, "0.1 s pump", fps, Run(fps, true));
    }
  }
}

BENCHMARK(BM_TapAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
