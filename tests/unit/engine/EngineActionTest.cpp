// Action timing and composition.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Actions.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// Gives each test a running scene with one node in it. Actions advance only when the test steps
// the engine, and a step is 1/60 s, so 30 steps are half a second.
class EngineAction : public HeadlessFixture {
 protected:
  void SetUp() override {
    scene = engine.runScene();
    node = Node::create();
    scene->addChild(node);
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(EngineAction, MoveToReachesItsTargetAfterItsDurationAndHalfwayAtHalfTime) {
  node->setPosition(0, 100);
  node->runAction(MoveTo::create(1.0f, {300, 400}));
  // Half of the 60 frames: x goes from 0 to 150 of 300, and y from 100 to 250, halfway to 400.
  engine.step(30);
  EXPECT_NEAR(node->getPositionX(), 150, 0.01);
  EXPECT_NEAR(node->getPositionY(), 250, 0.01);
  // After 59 frames the action still runs; the 60th puts the node exactly on the target and
  // removes the action.
  engine.step(29);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  engine.step();
  EXPECT_EQ(node->getPosition(), Vec2(300, 400));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineAction, ByActionsAddToTheStartingState) {
  node->setPosition(10, 10);
  node->setScale(2);
  node->setRotation(30);
  node->runAction(Spawn::create({MoveBy::create(0.5f, {20, -10}), ScaleBy::create(0.5f, 1.5f),
                                 RotateBy::create(0.5f, 90)}));
  engine.stepSeconds(0.5f);
  // Moves and turns are added, scale is multiplied: 10 + 20 = 30, 10 - 10 = 0, 2 * 1.5 = 3 and 30
  // + 90 = 120.
  EXPECT_EQ(node->getPosition(), Vec2(30, 0));
  EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
  EXPECT_FLOAT_EQ(node->getRotation(), 120.0f);
}

TEST_F(EngineAction, ScaleToAndRotateToTheShorterWay) {
  node->setScale(4);
  node->setRotation(350);
  node->runAction(Spawn::create({ScaleTo::create(2, 2), RotateTo::create(2, 10)}));
  engine.stepSeconds(1);
  EXPECT_NEAR(node->getScale(), 3.0f, 1e-3);
  EXPECT_NEAR(node->getRotation(), 0.0f, 1e-3);  // -10 -> +10, not 350 -> 10
  engine.stepSeconds(1);
  EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
  EXPECT_NEAR(node->getRotation(), 10.0f, 1e-3);
}

TEST_F(EngineAction, FadesAlwaysRunFromTheirFixedStart) {
  node->setOpacity(100);
  node->runAction(FadeIn::create(1));
  engine.step();
  // One frame of a 1 s fade from 0 gives about 255 / 60 = 4; a start at 100 would already be above
  // the limit.
  EXPECT_LT(node->getOpacity(), 10);  // from 0, not from 100
  engine.stepSeconds(1);
  EXPECT_EQ(node->getOpacity(), 255);
  node->setOpacity(40);
  node->runAction(FadeOut::create(0.5f));
  engine.step();
  // One of 30 frames is gone, so about 255 * 29 / 30 = 246 is left. Starting from the 40 set above
  // would fail this.
  EXPECT_GT(node->getOpacity(), 240);
  engine.stepSeconds(0.5f);
  EXPECT_EQ(node->getOpacity(), 0);
  node->runAction(FadeTo::create(1, 200));
  engine.stepSeconds(0.5f);
  // Unlike the two fades above, FadeTo starts from the current value: halfway from 0 to 200 is
  // 100.
  EXPECT_EQ(node->getOpacity(), 100);
}

TEST_F(EngineAction, SequenceRunsPartsInTurnAndCallsBackAtItsTime) {
  std::vector<std::pair<std::string, unsigned long>> calls;
  const unsigned long start = engine.director()->getFrameCount();
  auto at = [&](const char* what) {
    // The pointer what is captured by value because at() has returned long before the callback
    // runs; calls and start are locals of the test and outlive the action.
    return Call::create([&, what] { calls.emplace_back(what, engine.director()->getFrameCount() - start); });
  };
  node->runAction(Sequence::create({at("start"), MoveTo::create(0.5f, {100, 0}), at("moved"),
                                    Delay::create(1), at("waited")}));
  engine.stepSeconds(2);
  ASSERT_EQ(calls.size(), 3u);
  // Callbacks take no time of their own: the first fires in frame 1, the next in the frame that
  // ends the move (0.5 s, 30), and the last 60 frames later.
  EXPECT_EQ(calls[0], std::make_pair(std::string("start"), 1ul));
  EXPECT_EQ(calls[1], std::make_pair(std::string("moved"), 30ul));
  EXPECT_EQ(calls[2], std::make_pair(std::string("waited"), 90ul));
}

TEST_F(EngineAction, SpawnLastsAsLongAsItsLongestPart) {
  // The toast: in 0.1 s, wait 1 s, then up 0.1 s together with a 0.5 s
  // fade, then remove: 1.6 s in all.
  node->setPosition(640, 480);
  bool removed = false;
  auto* toast = Sequence::create(
      {MoveTo::create(0.1f, {540, 480}), Delay::create(1),
       Spawn::create({MoveTo::create(0.1f, {540, 680}), FadeOut::create(0.5f)}),
       Call::create([&] { removed = true; })});
  // The spawn counts with its longest part only: 0.1 + 1 + 0.5.
  EXPECT_NEAR(toast->getDuration(), 1.6f, 1e-5);
  node->runAction(toast);
  // 1.6 s are 96 frames, so after 95 the callback is still due. The second move ended at 1.2 s,
  // frame 72.
  engine.step(95);
  EXPECT_FALSE(removed);
  EXPECT_EQ(node->getPosition(), Vec2(540, 680));  // the move is over, the fade is not
  EXPECT_GT(node->getOpacity(), 0);
  engine.step();
  EXPECT_TRUE(removed);
  EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(EngineAction, CallbackInsideASpawnFiresAtItsStart) {
  int stage = 0;
  node->runAction(Spawn::create({FadeIn::create(2), Call::create([&] { stage = 2; })}));
  // A callback has no duration, so inside a spawn it does not wait for the 2 s fade beside it.
  engine.step();
  EXPECT_EQ(stage, 2);
  EXPECT_LT(node->getOpacity(), 255);
}

TEST_F(EngineAction, RepeatAndRepeatForever) {
  int rounds = 0;
  node->runAction(Repeat::create(
      Sequence::create({Delay::create(0.25f), Call::create([&] { ++rounds; })}), 3));
  // Three rounds take 0.75 s; the remaining time would show a fourth round if there were one.
  engine.stepSeconds(2);
  EXPECT_EQ(rounds, 3);

  Node* spinner = Node::create();
  scene->addChild(spinner);
  spinner->runAction(RepeatForever::create(RotateBy::create(1, 360)));
  engine.stepSeconds(2.5f);
  // Two and a half turns are 900 degrees, and fmod brings that to 180 whether or not the node
  // wraps its angle.
  EXPECT_NEAR(std::fmod(spinner->getRotation(), 360.0f), 180.0f, 0.5f);
  EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);

  // The arrow: back and forth between two absolute targets, forever.
  Node* arrow = Node::create();
  arrow->setPosition(100, 100);
  scene->addChild(arrow);
  arrow->runAction(RepeatForever::create(
      Sequence::create({MoveTo::create(0.5f, {100, 70}), MoveTo::create(0.5f, {100, 100})})));
  // A round lasts 1 s, so 2.5 s end halfway through the third, at the lower target. Absolute
  // targets keep the rounds from drifting.
  engine.stepSeconds(2.5f);
  EXPECT_NEAR(arrow->getPositionY(), 70, 0.01);
}

TEST_F(EngineAction, BlinkTogglesVisibilityAndStopLeavesItAlone) {
  node->runAction(RepeatForever::create(Blink::create(1.25f, 1)));
  // One blink is spread over 1.25 s: at 0.3 s the node is in the hidden part, and at 0.8 s it is
  // visible again.
  engine.stepSeconds(0.3f);
  EXPECT_FALSE(node->isVisible());
  engine.stepSeconds(0.5f);
  EXPECT_TRUE(node->isVisible());
  // Closing the keyboard: hide, then stop; it stays hidden.
  node->setVisible(false);
  node->stopAllActions();
  engine.stepSeconds(1);
  EXPECT_FALSE(node->isVisible());
}

TEST_F(EngineAction, ShowHideAndCallWithNode) {
  node->setVisible(false);
  Node* got = nullptr;
  node->runAction(Sequence::create(
      {Delay::create(0.1f), Show::create(), CallWithNode::create([&](Node* n) { got = n; })}));
  // The delay ends in this last frame, and both instant actions after it run in the same frame.
  engine.stepSeconds(0.1f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(got, node);
  node->runAction(Hide::create());
  engine.step();
  EXPECT_FALSE(node->isVisible());
}

TEST_F(EngineAction, StopByTagAndStopAll) {
  Action* a = node->runAction(MoveBy::create(1, {100, 0}));
  // runAction returns the action it started, so the tag can be set afterwards.
  a->setTag(5);
  node->runAction(RotateBy::create(1, 90));
  EXPECT_EQ(node->getActionByTag(5), a);
  node->stopActionByTag(5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  engine.stepSeconds(1);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_FLOAT_EQ(node->getRotation(), 90);
  // Stopped before any frame has run, the move leaves no trace on the position.
  node->runAction(MoveBy::create(1, {100, 0}));
  node->stopAllActions();
  engine.stepSeconds(1);
  EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(EngineAction, ActionOnANodeThatIsNotRunningWaitsForItsEnter) {
  // The RefPtr keeps the node alive while it has no parent.
  RefPtr<Node> later(Node::create());
  later->runAction(MoveBy::create(0.5f, {50, 0}));
  // Twice the duration passes without any effect. The action does not lose this time: after the
  // node enters, it runs its full 0.5 s.
  engine.stepSeconds(1);
  EXPECT_EQ(later->getPositionX(), 0);
  scene->addChild(later.get());
  engine.stepSeconds(0.5f);
  EXPECT_EQ(later->getPositionX(), 50);
}

}  // namespace
}  // namespace eng::test
