// One director frame over a scene of 1,000 labels and sprites, every one of
// them under running actions, drawn into a renderer that only counts. The
// baseline, measured in the same run, is a bare scheduler step of the same
// frame (the timers alone). Goal: a frame step under 0.2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"

namespace {

using namespace eng;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kNodes = 1000;
constexpr int kTimers = 50;

struct CountingRenderer final : Renderer {
  long calls = 0;
  void beginFrame() override {}
  void endFrame() override {}
  void drawSprite(const SpriteDraw&) override { ++calls; }
  void drawRect(const RectDraw&) override { ++calls; }
  void drawLabel(const LabelDraw&) override { ++calls; }
  void pushClip(const Rect&) override {}
  void popClip() override {}
};

struct Ticker : Ref {
  long ticks = 0;
  void Tick(float) { ++ticks; }
};

// Builds the scene and steps one frame so it is running.
void buildScene(CountingRenderer& renderer) {
  Director::resetInstance();
  Director* d = Director::instance();
  d->getFrameCache()->addFrame(SpriteFrame::create("Btn.png", Rect(0, 0, 64, 32)),
                                           "btn.png");
  Scene* scene = Scene::create();
  // Rows inside clipped lists, as the list screens have them.
  Node* list = Node::create();
  list->setContentSize({640, 960});
  list->setClipsChildren(true);
  scene->addChild(list);
  for (int i = 0; i < kNodes; ++i) {
    Node* n = (i % 2 == 0) ? static_cast<Node*>(Label::create("第" + std::to_string(i) + "行", "Helvetica", 24))
                           : Sprite::createFromFrameName("btn.png");
    n->setPosition(static_cast<float>(i % 20) * 32, static_cast<float>(i / 20) * 19);
    list->addChild(n, i % 3);
    n->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
    n->runAction(RepeatForever::create(
        Sequence::create({FadeTo::create(1, 100), FadeTo::create(1, 255)})));
    if (i % 10 == 0) n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  }
  for (int i = 0; i < kTimers; ++i) {
    auto* t = new Ticker();
    d->getScheduler()->schedule(t, &Ticker::Tick, i % 2 ? 0.0f : 0.1f);
    t->release();  // the scheduler keeps it
  }
  d->setRenderer(&renderer);
  d->runWithScene(scene);
  d->step(kDt);
}

void BM_FrameStep(benchmark::State& state) {
  CountingRenderer renderer;
  buildScene(renderer);
  Director* d = Director::instance();
  for (auto _ : state) d->step(kDt);
  state.counters["draws/frame"] = static_cast<double>(renderer.calls) /
                                  static_cast<double>(state.iterations() + 1);
  d->setRenderer(nullptr);
  Director::resetInstance();
}

void BM_BareSchedulerStep(benchmark::State& state) {
  CountingRenderer renderer;
  buildScene(renderer);
  Scheduler* s = Director::instance()->getScheduler();
  for (auto _ : state) s->update(kDt);
  Director::instance()->setRenderer(nullptr);
  Director::resetInstance();
}

BENCHMARK(BM_BareSchedulerStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

// Prints the frame step against the baseline once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const double t = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("BareScheduler") != std::string::npos) baseline_ = t;
      if (r.benchmark_name().find("FrameStep") != std::string::npos) frame_ = t;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (baseline_ > 0 && frame_ > 0)
      std::printf("frame step %.1f us (goal < 200 us), bare scheduler step %.2f us, ratio %.1f\n",
                  frame_, baseline_, frame_ / baseline_);
  }

 private:
  double baseline_ = 0, frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
