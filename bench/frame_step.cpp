// One director frame over a scene of 1,000 labels and sprites, every one of
// them under running actions, drawn into a renderer that only counts. The
// baseline, measured in the same run, is a frame of the same tree and timers
// with no action running, drawn as well (a baseline of comparable size: a
// bare scheduler step is so small that its ratio swung twofold between
// runs). Goal: a frame step under 0.2 ms.
//
// Idle: the still tree stepped for ten seconds with the director drawing
// only frames that changed, as the desktop window runs; it counts the frames
// drawn (goal: the first one only) and times an idle step against the still
// frame drawn every step.
//
// Focus: the still tree with 40 buttons, stepped with the keyboard focus on
// (kept valid and its ring drawn every frame) against the same tree with
// the focus off. Goal: the ratio under 1.2.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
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

double g_idleDrawn = -1;  // frames drawn in ten idle seconds

struct Ticker : Ref {
  long ticks = 0;
  void Tick(float) { ++ticks; }
};

// Builds the scene and steps one frame so it is running.
void buildScene(CountingRenderer& renderer, bool animated = true, bool buttons = false) {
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
    if (!animated) continue;
    n->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
    n->runAction(RepeatForever::create(
        Sequence::create({FadeTo::create(1, 100), FadeTo::create(1, 255)})));
    if (i % 10 == 0) n->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  }
  if (buttons) {
    Menu* menu = Menu::create();
    for (int i = 0; i < 40; ++i) {
      MenuItem* item = MenuItem::create([](Ref*) {});
      item->setContentSize({150, 40});
      item->setPosition(static_cast<float>(i % 4) * 160, static_cast<float>(i / 4) * 50);
      item->addChild(Label::create("按钮" + std::to_string(i), "Helvetica", 24));
      menu->addChild(item);
    }
    scene->addChild(menu);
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

void BM_StillFrameStep(benchmark::State& state) {
  CountingRenderer renderer;
  buildScene(renderer, false);
  Director* d = Director::instance();
  for (auto _ : state) d->step(kDt);
  d->setRenderer(nullptr);
  Director::resetInstance();
}

void stepButtons(benchmark::State& state, bool focused) {
  CountingRenderer renderer;
  buildScene(renderer, false, true);
  Director* d = Director::instance();
  if (focused) {
    d->queueNavKey(NavKey::Tab);
    d->step(kDt);
  }
  for (auto _ : state) d->step(kDt);
  d->setRenderer(nullptr);
  Director::resetInstance();
}

void BM_ButtonsFrameStep(benchmark::State& state) { stepButtons(state, false); }
void BM_ButtonsFocusedFrameStep(benchmark::State& state) { stepButtons(state, true); }

constexpr int kIdleSteps = 600;  // ten seconds at 60 frames a second

void BM_IdleSeconds(benchmark::State& state) {
  CountingRenderer renderer;
  buildScene(renderer, false);
  Director* d = Director::instance();
  d->setDrawOnlyChanges(true);
  unsigned long drawn = 0;
  for (auto _ : state) {
    d->invalidateFrame();  // as a window's expose would: one frame to show
    const unsigned long before = d->getDrawnFrameCount();
    for (int i = 0; i < kIdleSteps; ++i) d->step(kDt);
    drawn += d->getDrawnFrameCount() - before;
  }
  state.counters["frames_drawn_per_10s"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
  state.counters["idle_step_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * kIdleSteps,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_idleDrawn = static_cast<double>(drawn) / static_cast<double>(state.iterations());
  d->setRenderer(nullptr);
  Director::resetInstance();
}

BENCHMARK(BM_StillFrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleSeconds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsFrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ButtonsFocusedFrameStep)->Unit(benchmark::kMicrosecond);

// Prints the frame step against the baseline once both have run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      const double t = r.GetAdjustedRealTime();
      if (r.benchmark_name().find("ButtonsFocused") != std::string::npos) focused_ = t;
      else if (r.benchmark_name().find("ButtonsFrameStep") != std::string::npos) buttons_ = t;
      else if (r.benchmark_name().find("StillFrameStep") != std::string::npos) baseline_ = t;
      else if (r.benchmark_name().find("FrameStep") != std::string::npos) frame_ = t;
      else if (r.benchmark_name().find("IdleSeconds") != std::string::npos) idle_ = t * 1000.0 / kIdleSteps;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (baseline_ > 0 && frame_ > 0)
      std::printf("frame step %.1f us (goal < 200 us), still frame step %.1f us, ratio %.2f\n", frame_, baseline_,
                  frame_ / baseline_);
    if (baseline_ > 0 && idle_ > 0)
      std::printf("idle: %.0f frames drawn in 10 s (600 steps); idle step %.1f us, ratio to the still frame drawn %.2f\n",
                  g_idleDrawn, idle_, idle_ / baseline_);
    if (buttons_ > 0 && focused_ > 0)
      std::printf("focus: frame step %.1f us with the focus on, %.1f us off, ratio %.2f (goal < 1.2)\n", focused_,
                  buttons_, focused_ / buttons_);
  }

 private:
  double baseline_ = 0, frame_ = 0, idle_ = 0, buttons_ = 0, focused_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
