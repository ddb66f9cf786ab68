// Scheduler timing and the rules game code leans on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// A non-node target, like a manager object.
struct Manager : Ref {
  // Shared by Tick and Other, so a test that schedules both on one target reads the sum of their
  // calls.
  int ticks = 0;
  std::vector<float> args;
  bool stopInside = false;
  void Tick(float dt) {
    ++ticks;
    args.push_back(dt);
    // Unscheduling names the target and the method together, so another method of the same object
    // keeps its timer.
    if (stopInside) Director::instance()->getScheduler()->unschedule(this, &Manager::Tick);
  }
  void Other(float) { ++ticks; }
};

class EngineScheduler : public HeadlessFixture {
 protected:
  // Targets that are not heap objects must be unscheduled before they go.
  void TearDown() override {
    // The scheduler retains its targets, and m, a and b are plain members destroyed with the
    // fixture. Clearing the timers first means no timer still refers to them by then.
    s.unscheduleAll();
    HeadlessFixture::TearDown();
  }
  Scheduler& s = *engine.director()->getScheduler();
  Manager m, a, b;
};

// A timer counts up a whole interval before it fires. Frame 59 is still short of 1.0 s and frame
// 60 reaches it. The callback receives the time since its last call, about 1.0 here, not the
// length of one frame.
TEST_F(EngineScheduler, FirstCallComesOneIntervalAfterScheduling) {
  s.schedule(&m, &Manager::Tick, 1.0f);
  engine.step(59);
  EXPECT_EQ(m.ticks, 0);
  engine.step();
  EXPECT_EQ(m.ticks, 1);
  EXPECT_NEAR(m.args[0], 1.0f, 1e-4);
  engine.step(60);
  EXPECT_EQ(m.ticks, 2);
  engine.stepSeconds(10);
  EXPECT_EQ(m.ticks, 12);  // no drift over many intervals
}

TEST_F(EngineScheduler, ZeroIntervalRunsEveryFrame) {
  s.schedule(&m, &Manager::Tick, 0);
  engine.step(5);
  EXPECT_EQ(m.ticks, 5);
  EXPECT_NEAR(m.args.back(), HeadlessEngine::kDt, 1e-6);
}

TEST_F(EngineScheduler, RepeatCountsCallsAfterTheFirstAndDelayComesFirst) {
  // The arguments after the method are interval, repeat and delay. One first call plus 2 repeats
  // makes 3 calls, at 1.0, 1.5 and 2.0 s, and then the timer removes itself.
  s.schedule(&m, &Manager::Tick, 0.5f, 2, 1.0f);
  engine.stepSeconds(0.99f);
  EXPECT_EQ(m.ticks, 0);
  engine.stepSeconds(0.02f);
  EXPECT_EQ(m.ticks, 1);  // at 1.0 s
  engine.stepSeconds(0.5f);
  EXPECT_EQ(m.ticks, 2);  // 1.5 s
  engine.stepSeconds(0.5f);
  EXPECT_EQ(m.ticks, 3);  // 2.0 s, the last
  EXPECT_FALSE(s.isScheduled(&m, &Manager::Tick));
  engine.stepSeconds(2);
  EXPECT_EQ(m.ticks, 3);
}

TEST_F(EngineScheduler, SchedulingAgainOnlyUpdatesTheInterval) {
  s.schedule(&m, &Manager::Tick, 1.0f);
  engine.stepSeconds(0.5f);
  // The half second already counted must survive this call. A restart would put the first tick at
  // 1.5 s, and the check at 1.0 s would read 0.
  s.schedule(&m, &Manager::Tick, 1.0f);  // no second timer, no restart
  EXPECT_EQ(s.timerCount(), 1u);
  engine.stepSeconds(0.5f);
  EXPECT_EQ(m.ticks, 1);
  s.schedule(&m, &Manager::Tick, 0.25f);
  EXPECT_FLOAT_EQ(s.intervalOf(&m, &Manager::Tick), 0.25f);
  // Four intervals of 0.25 s fit into this second, which takes the count from 1 to 5.
  engine.stepSeconds(1.0f);
  EXPECT_EQ(m.ticks, 5);
}

TEST_F(EngineScheduler, UnschedulingInsideTheOwnCallbackIsSafe) {
  m.stopInside = true;
  s.schedule(&m, &Manager::Tick, 0.1f);
  s.schedule(&m, &Manager::Other, 0.1f);
  engine.stepSeconds(1);
  EXPECT_EQ(m.ticks, 1 + 10);  // Tick once, Other every time
  EXPECT_FALSE(s.isScheduled(&m, &Manager::Tick));
  EXPECT_TRUE(s.isScheduled(&m, &Manager::Other));
}

TEST_F(EngineScheduler, ReschedulingInsideTheOwnCallbackAfterUnschedulingStartsAgain) {
  int calls = 0;
  // The callback still uses its captures after it has unscheduled itself, so the running function
  // must stay alive until it returns. The replacement under the same key counts its own 0.1 s and
  // fires in the second step, not in the current one.
  s.schedule(&m, "page", [&](float) {
    ++calls;
    s.unschedule(&m, "page");
    if (calls < 3) s.schedule(&m, "page", [&](float) { ++calls; }, 0.1f);
  }, 0.1f);
  engine.stepSeconds(0.1f);
  EXPECT_EQ(calls, 1);
  engine.stepSeconds(0.1f);
  EXPECT_EQ(calls, 2);
}

TEST_F(EngineScheduler, CallbacksRunInTheOrderTheyWereScheduled) {
  std::vector<std::string> order;
  s.schedule(&b, "b1", [&](float) { order.push_back("b1"); }, 0);
  s.schedule(&a, "a1", [&](float) { order.push_back("a1"); }, 0);
  s.schedule(&b, "b2", [&](float) { order.push_back("b2"); }, 0);
  engine.step();
  // Timers are grouped by target, and targets run in the order they were first scheduled. So b2
  // runs before a1 although it was scheduled after it.
  EXPECT_EQ(order, (std::vector<std::string>{"b1", "b2", "a1"}));
}

TEST_F(EngineScheduler, NodeSchedulesWaitUntilItRunsAndStopWithCleanup) {
  struct List : Node {
    int checks = 0;
    void Check(float) { ++checks; }
  };
  // The handle keeps the node alive while it has no parent, both before it enters the scene and
  // after its removal, so its counter can still be read.
  RefPtr<List> list(createAutoreleased<List>());
  list->schedule(&List::Check, 0.5f);  // at creation, before entering
  engine.stepSeconds(2);
  EXPECT_EQ(list->checks, 0);
  Scene* scene = engine.runScene();
  scene->addChild(list.get());
  engine.stepSeconds(1);
  EXPECT_EQ(list->checks, 2);
  list->removeFromParent();
  engine.stepSeconds(1);
  EXPECT_EQ(list->checks, 2);
  EXPECT_FALSE(list->isScheduled(&List::Check));
}

TEST_F(EngineScheduler, NonNodeTargetsAreNeverPausedAndDirectorPauseStopsTime) {
  s.schedule(&m, &Manager::Tick, 0);
  // Pausing the director holds back the time itself and does not mark the target as paused, so the
  // count after resuming is 3 and not 6.
  engine.director()->pause();
  engine.step(3);
  EXPECT_EQ(m.ticks, 0);
  engine.director()->resume();
  engine.step(3);
  EXPECT_EQ(m.ticks, 3);
  EXPECT_FALSE(s.isTargetPaused(&m));
}

TEST_F(EngineScheduler, TargetIsRetainedWhileScheduled) {
  auto* target = new Manager();
  s.schedule(target, &Manager::Tick, 0);
  // One reference belongs to the creator and one to the scheduler. Unscheduling gives back just
  // the scheduler's, so the creator must still release its own.
  EXPECT_EQ(target->getReferenceCount(), 2u);
  s.unscheduleAllForTarget(target);
  EXPECT_EQ(target->getReferenceCount(), 1u);
  target->release();
}

}  // namespace
}  // namespace eng::test
