// Drawing only frames that changed: a still scene is drawn once; whatever
// changes what it shows (an action, a text, a node added, hidden or
// recoloured, a transition) is drawn; the host can ask for a redraw.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "engine/Transition.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/engine/RecordingRenderer.h"

namespace eng::test {
namespace {

// Every test starts from a still scene with one label and one box, and measures how many frames
// reach the recorder over a number of steps.
class EngineRedraw : public HeadlessFixture {
 protected:
  void SetUp() override {
    director()->setRenderer(&recorder_);
    director()->setDrawOnlyChanges(true);
    scene_ = engine.runScene();
    label_ = Label::create("still", "Helvetica", 20);
    label_->setPosition(100, 100);
    scene_->addChild(label_);
    box_ = ColorLayer::create(Color4B{10, 20, 30, 255}, 50, 50);
    scene_->addChild(box_);
    // Lets the new scene draw and settle, so that drawnOver() counts only what the test itself
    // causes.
    engine.step(3);
  }
  void TearDown() override {
    // The recorder is a member of this fixture, so the director drops it before the base class
    // tears down.
    director()->setRenderer(nullptr);
    HeadlessFixture::TearDown();
  }
  Director* director() { return engine.director(); }
  // Frames drawn during `frames` steps.
  int drawnOver(int frames) {
    const int before = recorder_.frames;
    engine.step(frames);
    return recorder_.frames - before;
  }
  RecordingRenderer recorder_;
  Scene* scene_ = nullptr;
  Label* label_ = nullptr;
  ColorLayer* box_ = nullptr;
};

TEST_F(EngineRedraw, AStillSceneIsDrawnOnce) {
  EXPECT_EQ(drawnOver(120), 0);
  EXPECT_FALSE(director()->drewLastFrame());
  director()->invalidateFrame();
  EXPECT_EQ(drawnOver(1), 1) << "an expose or resize draws again";
  EXPECT_TRUE(director()->drewLastFrame());
  EXPECT_EQ(drawnOver(10), 0);
  label_->setString("still");
  EXPECT_EQ(drawnOver(10), 0) << "the same text again shows nothing new";
}

TEST_F(EngineRedraw, EveryVisibleChangeIsDrawnOnce) {
  // The order matters: each case starts from what the one before left. "shown" needs "hidden"
  // before it, and "removed" comes last because box_ is not to be used once it is gone.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"text", [&] { label_->setString("moved on"); }},
      {"position", [&] { box_->setPosition(5, 0); }},
      {"colour", [&] { box_->setColor({200, 0, 0}); }},
      {"opacity", [&] { box_->setOpacity(100); }},
      {"hidden", [&] { label_->setVisible(false); }},
      {"shown", [&] { label_->setVisible(true); }},
      {"added", [&] { scene_->addChild(ColorLayer::create(Color4B{1, 2, 3, 255}, 5, 5)); }},
      {"removed", [&] { box_->removeFromParent(); }},
  };
  for (const auto& c : cases) {
    c.change();
    // One frame in ten steps means the change was drawn and the scene then counted as still again.
    EXPECT_EQ(drawnOver(10), 1) << c.what;
  }
}

TEST_F(EngineRedraw, RunningActionsDrawEveryFrameUntilTheyEnd) {
  // A step is 1/60 s, so 0.5 s takes 30 steps.
  label_->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  EXPECT_EQ(drawnOver(30), 30);
  EXPECT_EQ(drawnOver(30), 0) << "ended: still again";
  // A blink changes what shows only when it toggles.
  label_->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
  // 120 steps are 2 s. One blink a second hides and shows the label once each, about 4 toggles,
  // and the bounds leave one either way.
  const int blinks = drawnOver(120);
  EXPECT_GE(blinks, 3);
  EXPECT_LE(blinks, 5);
}

TEST_F(EngineRedraw, ATransitionDrawsWhileItRuns) {
  Scene* next = Scene::create();
  next->addChild(Label::create("next", "Helvetica", 20));
  director()->replaceScene(FadeTransition::create(0.5f, next, Color3B{0, 0, 0}));
  // The fade lasts 30 steps; two frames are allowed for its start and end.
  EXPECT_GE(drawnOver(30), 28);
  EXPECT_LE(drawnOver(30), 2) << "the new scene, once";
  EXPECT_EQ(drawnOver(30), 0);
}

TEST_F(EngineRedraw, AMinimumIntervalDrawsFewerFramesAndShowsTheLastChange) {
  director()->setMinDrawInterval(1.0f / 30);
  label_->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  // The interval of 1/30 s is two steps long, so 30 steps give 15 frames.
  EXPECT_EQ(drawnOver(30), 15) << "a move of 30 steps, drawn every other step";
  EXPECT_EQ(drawnOver(30), 1) << "the move's end, once";
  // Gives the centre of the first label drawn, or -1 if there is none. The label started at x 100
  // and moved by 100, so the last frame must show 200.
  const auto labelX = [&] {
    for (const DrawCall& c : recorder_.calls)
      if (c.kind == DrawCall::Kind::Label) return c.bounds.getMidX();
    return -1.0f;
  };
  EXPECT_FLOAT_EQ(labelX(), 200);

  label_->setString("changed");
  EXPECT_EQ(drawnOver(1), 1) << "the last frame drawn is long past";
  label_->setString("again");
  EXPECT_EQ(drawnOver(1), 0) << "too soon after the last";
  EXPECT_EQ(drawnOver(1), 1) << "the change waited, and shows";
  director()->invalidateFrame();
  // The step before has just drawn, so this frame comes inside the interval: invalidateFrame() is
  // not held back by it.
  EXPECT_EQ(drawnOver(1), 1) << "a redraw asked for draws at once";

  director()->setMinDrawInterval(0);
  label_->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
  EXPECT_EQ(drawnOver(6), 6);
}

TEST_F(EngineRedraw, OffEveryStepDraws) {
  director()->setDrawOnlyChanges(false);
  EXPECT_EQ(drawnOver(20), 20);
  // Both totals run from the start, since SetUp attaches the recorder before its first step.
  EXPECT_EQ(director()->getDrawnFrameCount(), static_cast<unsigned long>(recorder_.frames));
}

}  // namespace
}  // namespace eng::test
