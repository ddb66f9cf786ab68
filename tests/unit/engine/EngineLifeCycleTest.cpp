// Enter / entrance-finished / exit ordering, scene replacement with and
// without a transition, and removal from inside one's own callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Transition.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

using Events = std::vector<std::string>;

// A layer that writes its notifications into a shared list.
class Probe : public Layer {
 public:
  // The name and the list are filled in after construction, so both must be set before the probe
  // joins a running parent: onEnter dereferences events_ at once.
  static Probe* create(std::string name, std::shared_ptr<Events> events) {
    auto* p = createAutoreleased<Probe>();
    p->name_ = std::move(name);
    p->events_ = std::move(events);
    return p;
  }
  // The entry is written before the base call, because Layer::onEnter goes on to the children.
  // Logged afterwards, a parent would appear behind its child and the order checks would read
  // backwards.
  void onEnter() override {
    events_->push_back(name_ + ":enter");
    Layer::onEnter();
  }
  // Logs first for the same reason as onEnter, then builds a child once the base call has
  // returned. That child joins a layer that is already running, which is the situation of a screen
  // that builds its content on arrival.
  void onEntranceFinished() override {
    events_->push_back(name_ + ":finished");
    Layer::onEntranceFinished();
    built = Node::create();  // what a screen builds here
    addChild(built);
  }
  void onExit() override {
    events_->push_back(name_ + ":exit");
    Layer::onExit();
  }
  // Null until the entrance has finished, so a test can use it as proof that the callback ran. It
  // is a plain pointer; the child is held by the layer it was added to.
  Node* built = nullptr;

 private:
  std::string name_;
  // Shared with the fixture, because a probe may log an exit late: the fixture's own members are
  // destroyed before its base class, and each probe's share keeps the list valid until then.
  std::shared_ptr<Events> events_;
};

// Wraps content in a scene that is not running yet, so no notification is sent here. The content
// must not have a parent already, since a second addChild is refused.
Scene* sceneWith(Node* content) {
  Scene* s = Scene::create();
  s->addChild(content);
  return s;
}

class EngineLifeCycle : public HeadlessFixture {
 protected:
  // Googletest builds a new fixture object for each test, so each one starts with an empty list.
  // Tests that look at a later phase still clear it, to drop the entries their own setup produced.
  std::shared_ptr<Events> events = std::make_shared<Events>();
};

TEST_F(EngineLifeCycle, AddingToARunningParentEntersAndFinishesInsideAddChild) {
  Scene* scene = engine.runScene();
  Probe* overlay = Probe::create("tip", events);
  Probe* inner = Probe::create("inner", events);
  // The overlay has no running parent at this point, so this logs nothing and the whole list below
  // comes from the addChild on the scene.
  overlay->addChild(inner);
  // 12 is the z order and 10001 the tag, which is looked up again below.
  scene->addChild(overlay, 12, 10001);
  // Both notifications happened inside addChild, parent before child.
  EXPECT_EQ(*events, (Events{"tip:enter", "inner:enter", "tip:finished", "inner:finished"}));
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(overlay->built, nullptr);
  EXPECT_EQ(overlay->built->getParent(), overlay);
  EXPECT_EQ(scene->getChildByTag(10001), overlay);
}

TEST_F(EngineLifeCycle, AddingToAParentThatIsNotRunningDefersEverything) {
  Node* parent = Node::create();
  Probe* p = Probe::create("p", events);
  parent->addChild(p);
  EXPECT_TRUE(events->empty());
  // The scene passed to runScene is entered before the call returns, with no step in between; a
  // replacement, by contrast, waits for the next step.
  engine.runScene(sceneWith(parent));
  EXPECT_EQ(*events, (Events{"p:enter", "p:finished"}));
}

TEST_F(EngineLifeCycle, RemovingFromARunningParentExits) {
  Scene* scene = engine.runScene();
  Probe* p = Probe::create("p", events);
  scene->addChild(p);
  // Drops the enter and finished entries, so that the exit is the whole list.
  events->clear();
  p->removeFromParent();
  EXPECT_EQ(*events, (Events{"p:exit"}));
  EXPECT_FALSE(p->isRunning());
}

TEST_F(EngineLifeCycle, PlainReplaceIsDeferredThenOldExitsBeforeNewEnters) {
  Scene* first = engine.runScene(sceneWith(Probe::create("old", events)));
  events->clear();
  Scene* second = sceneWith(Probe::create("new", events));
  // This only queues the scene. The swap happens at the start of a step, so code that runs after
  // the call in the same frame still sees the old scene running and has had no exit.
  engine.director()->replaceScene(second);
  EXPECT_TRUE(events->empty());
  EXPECT_EQ(engine.runningScene(), first);
  engine.step();
  EXPECT_EQ(*events, (Events{"old:exit", "new:enter", "new:finished"}));
  EXPECT_EQ(engine.runningScene(), second);
}

TEST_F(EngineLifeCycle, TransitionEntersNewAtStartAndExitsOldBeforeNewFinishes) {
  engine.runScene(sceneWith(Probe::create("old", events)));
  events->clear();
  Scene* second = sceneWith(Probe::create("new", events));
  // With a transition the new scene enters while the old one has not exited: both are alive for
  // the length of the effect, and the old one's exit comes at its end.
  engine.director()->replaceScene(SpinZoomTransition::create(2.2f, second));
  engine.step();
  EXPECT_EQ(*events, (Events{"new:enter"}));
  // The director already reports the incoming scene here, not the transition that wraps it.
  EXPECT_EQ(engine.runningScene(), second);
  EXPECT_TRUE(engine.director()->isInTransition());

  // One frame plus 2.0 s is still short of the 2.2 s duration. The 0.3 s that follow take the
  // total past it, and the exit and the finish arrive together.
  engine.stepSeconds(2.0f);
  EXPECT_EQ(*events, (Events{"new:enter"}));
  engine.stepSeconds(0.3f);
  EXPECT_EQ(*events, (Events{"new:enter", "old:exit", "new:finished"}));
  EXPECT_FALSE(engine.director()->isInTransition());
  EXPECT_EQ(engine.runningScene(), second);
  // The effect leaves nothing behind on the scene.
  EXPECT_EQ(second->getScale(), 1.0f);
  EXPECT_EQ(second->getRotation(), 0.0f);
  EXPECT_EQ(second->getPosition(), Vec2(0, 0));
}

TEST_F(EngineLifeCycle, TransitionEndsOnTheFrameAfterItsDuration) {
  engine.runScene(sceneWith(Probe::create("old", events)));
  engine.director()->replaceScene(FadeTransition::create(0.5f, sceneWith(Probe::create("new", events))));
  // The frame that starts it counts: 30 frames of effect, then it ends at
  // the start of the next frame.
  engine.step(30);
  EXPECT_TRUE(engine.director()->isInTransition());
  // At 60 frames a second 0.5 s is 30 frames, so this is the 31st, the one that finds the effect
  // complete.
  engine.step();
  EXPECT_FALSE(engine.director()->isInTransition());
}

TEST_F(EngineLifeCycle, OverlayAddedDuringATransitionFinishesOnceAndStays) {
  engine.runScene(sceneWith(Probe::create("old", events)));
  Scene* second = Scene::create();
  engine.director()->replaceScene(SpinZoomTransition::create(1.0f, second));
  engine.step();
  events->clear();
  Probe* tip = Probe::create("tip", events);
  // The overlay lands on the incoming scene, not on the transition, and so survives the end of the
  // effect. It gets both notifications at once, although the scene itself has yet to finish its
  // entrance.
  engine.runningScene()->addChild(tip);
  EXPECT_EQ(*events, (Events{"tip:enter", "tip:finished"}));
  engine.stepSeconds(1.1f);
  // The scene's own entrance does not repeat the overlay's.
  EXPECT_EQ(*events, (Events{"tip:enter", "tip:finished", "old:exit"}));
  EXPECT_EQ(tip->getParent(), second);
}

TEST_F(EngineLifeCycle, NoTouchReachesAnyHandlerWhileATransitionRuns) {
  struct Catcher : Layer {
    int began = 0;
    // The comma expression counts the touch and then claims it.
    bool onTouchBegan(Touch*) override { return ++began, true; }
  };
  auto* oldLayer = createAutoreleased<Catcher>();
  oldLayer->setTouchEnabled(true);
  engine.runScene(sceneWith(oldLayer));
  auto* newLayer = createAutoreleased<Catcher>();
  newLayer->setTouchEnabled(true);
  engine.director()->replaceScene(FadeTransition::create(1.0f, sceneWith(newLayer)));
  engine.step();
  engine.tap({100, 100});
  EXPECT_EQ(oldLayer->began + newLayer->began, 0);
  // Runs past the 1.0 s fade; the tap after it shows that touches were held back only for the
  // effect.
  engine.stepSeconds(1.1f);
  engine.tap({100, 100});
  EXPECT_EQ(newLayer->began, 1);
}

TEST_F(EngineLifeCycle, BackKeyThatReplacesTheSceneDoesNotReachTheIncomingScreen) {
  struct Screen : Layer {
    int backs = 0;
    std::function<void()> onBack;
    void keyBackClicked() override {
      ++backs;
      if (onBack) onBack();
    }
  };
  RefPtr<Screen> oldScreen(createAutoreleased<Screen>());  // read after its scene is gone
  oldScreen->setKeypadEnabled(true);
  engine.runScene(sceneWith(oldScreen.get()));
  auto* newScreen = createAutoreleased<Screen>();
  newScreen->setKeypadEnabled(true);
  // Holds the incoming scene, and newScreen through it, until the back key callback hands it over
  // and beyond, so the raw pointer stays valid for the checks.
  RefPtr<Scene> next(sceneWith(newScreen));
  // The replacement waits for the next step, so the new screen has not entered while this key
  // press is still being delivered and cannot receive it too.
  oldScreen->onBack = [&] { engine.director()->replaceScene(next.get()); };
  engine.backKey();
  EXPECT_EQ(oldScreen->backs, 1);
  EXPECT_EQ(newScreen->backs, 0);
  engine.step();
  EXPECT_EQ(engine.runningScene(), next.get());
  engine.backKey();
  EXPECT_EQ(newScreen->backs, 1);
  EXPECT_EQ(oldScreen->backs, 1);
}

TEST_F(EngineLifeCycle, NodeRemovingItselfInsideItsOwnTouchCallbackStaysAliveUntilItReturns) {
  struct SelfRemover : Layer {
    // The result goes to a variable of the test, because the layer may already be freed when the
    // tap returns.
    bool* seen = nullptr;
    // The touch has to be claimed here for its end to be delivered to this layer.
    bool onTouchBegan(Touch*) override { return true; }
    void onTouchEnded(Touch*) override {
      removeFromParent();
      // Members are still usable after the removal.
      *seen = getParent() == nullptr && getReferenceCount() > 0 && !isRunning();
    }
  };
  bool seen = false;
  Scene* scene = engine.runScene();
  auto* layer = createAutoreleased<SelfRemover>();
  layer->seen = &seen;
  layer->setTouchEnabled(true);
  scene->addChild(layer);
  engine.tap({10, 10});
  EXPECT_TRUE(seen);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EngineLifeCycle, NodeRemovingItselfFromItsOwnActionIsSafe) {
  Scene* scene = engine.runScene();
  Node* toast = Node::create();
  scene->addChild(toast);
  bool after = false;
  // The MoveBy after the call leaves the sequence unfinished when the node is removed, so the
  // removal has to drop an action that is in the middle of running. The count is read inside the
  // callback to show that this happens at once.
  toast->runAction(Sequence::create({Delay::create(0.1f), Call::create([&] {
                                       toast->removeFromParent();
                                       after = toast->getNumberOfRunningActions() == 0;
                                     }),
                                     MoveBy::create(1, {100, 0})}));
  engine.stepSeconds(0.2f);
  EXPECT_TRUE(after);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  engine.step(5);  // nothing left to run on a freed node
}

TEST_F(EngineLifeCycle, CleanupStopsActionsAndSchedulesOfTheWholeSubtree) {
  Scene* scene = engine.runScene();
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  scene->addChild(parent);
  int ticks = 0;
  // Scheduled without an interval, the callback runs once per frame: three steps give three ticks.
  // Both the schedule and the action sit on the child, while the parent is what gets removed.
  child->schedule("tick", [&](float) { ++ticks; });
  child->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  engine.step(3);
  EXPECT_EQ(ticks, 3);
  parent->removeFromParent();
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(engine.director()->getScheduler()->isScheduled(child, "tick"));
  engine.step(3);
  EXPECT_EQ(ticks, 3);
}

TEST_F(EngineLifeCycle, RemovalWithoutCleanupKeepsActionsForTheNextEnter) {
  Scene* scene = engine.runScene();
  // The removal below gives up the scene's hold on the node, so the test needs its own reference
  // to add it again.
  RefPtr<Node> n(Node::create());
  scene->addChild(n.get());
  // 60 units over a full second: ten frames leave the move far from done, so there is something to
  // resume after the return.
  n->runAction(MoveBy::create(1, {60, 0}));
  engine.step(10);
  const float x = n->getPositionX();
  // False skips the cleanup, which leaves the action attached but paused. With cleanup, as in the
  // subtree test above, it would be dropped and the last check would fail.
  scene->removeChild(n.get(), false);
  engine.step(10);
  EXPECT_EQ(n->getPositionX(), x);  // paused while away
  scene->addChild(n.get());
  engine.step(10);
  EXPECT_GT(n->getPositionX(), x);
}

}  // namespace
}  // namespace eng::test
