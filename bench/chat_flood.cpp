// A flood of log lines on the main screen's chat list, measured with the
// real text renderer (SDL_ttf, the packaged CJK font). Burst: 2,000 lines
// arrive within one frame, then the frame runs. Baseline, in the same run:
// the same 2,000 lines go into the log with no list to lay out. Goal: the
// burst costs about one layout more than the baseline (ratio near 1),
// however many lines came. For scale, the same lines one frame each (2,000
// layouts, what every line cost when each line laid the list out again).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/CMainApp.h"
#include "engine/Director.h"
#include "engine/FileAccess.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/TtfTextRenderer.h"
#include "model/PlayerInfo.h"
#include "widgets/ChatList.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLines = 2000;

struct World {
  std::shared_ptr<eng::FontLibrary> fonts;
  ChatList* list = nullptr;
};

// A running scene with the main screen's list on it, labels measured by SDL_ttf.
World& Setup() {
  static World w = [] {
    World made;
    eng::Services::setFiles(std::make_shared<eng::DiskFileAccess>(
        std::vector<std::filesystem::path>{std::string(LW_BENCH_BINARY_DIR) + "/assets"}));
    made.fonts = std::make_shared<eng::FontLibrary>();
    eng::Director* d = eng::Director::instance();
    d->setTextRenderer(std::make_shared<eng::TtfTextRenderer>(made.fonts));
    g_PlayerInfo.Build();
    eng::Scene* scene = eng::Scene::create();
    d->runWithScene(scene);
    d->step(kDt);
    made.list = ChatList::create();
    scene->addChild(made.list);
    made.list->SetPos(15, 350, 610);
    made.list->ShowChat(0);
    d->step(kDt);
    return made;
  }();
  return w;
}

std::string Line(int i) { return "系统：第 " + std::to_string(i) + " 条消息，岛上又有人倒下了"; }

void BM_LogOnly(benchmark::State& state) {
  Setup();
  eng::Director* d = eng::Director::instance();
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) g_PlayerInfo.AddChat(2, 0, Line(i).c_str());
    d->step(kDt);
  }
}

void BM_BurstOneFrame(benchmark::State& state) {
  World& w = Setup();
  eng::Director* d = eng::Director::instance();
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) w.list->AddChat(g_PlayerInfo.AddChat(2, 0, Line(i).c_str()));
    d->step(kDt);
  }
}

void BM_LinePerFrame(benchmark::State& state) {
  World& w = Setup();
  eng::Director* d = eng::Director::instance();
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      w.list->AddChat(g_PlayerInfo.AddChat(2, 0, Line(i).c_str()));
      d->step(kDt);
    }
  }
}

BENCHMARK(BM_LogOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstOneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinePerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

class Report : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const double t = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("LogOnly") != std::string::npos) base_ = t;
      else if (r.benchmark_name().find("BurstOneFrame") != std::string::npos) burst_ = t;
      else if (r.benchmark_name().find("LinePerFrame") != std::string::npos) each_ = t;
    }
    if (base_ > 0 && burst_ > 0 && each_ > 0) {
      std::printf("%d lines: in one frame %.2f ms, into the log alone %.2f ms (ratio %.2f, goal near 1); "
                  "one frame a line %.1f ms (%.0f times the burst)\n",
                  kLines, burst_, base_, burst_ / base_, each_, each_ / burst_);
      base_ = burst_ = each_ = 0;
    }
  }

 private:
  double base_ = 0, burst_ = 0, each_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Report report;
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  eng::Director::resetInstance();
  return 0;
}
