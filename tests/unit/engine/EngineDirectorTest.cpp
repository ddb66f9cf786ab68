// The director: viewport, frame phases, pause and end, and the reset that
// tests rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Layer.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/engine/RecordingRenderer.h"

namespace eng::test {
namespace {

using EngineDirector = HeadlessFixture;

TEST(EngineViewport, ShowAllKeepsOneScaleWithBordersOnTwoSides) {
  struct Case {
    Size frame;
    Viewport expected;
  } cases[] = {
      {{640, 960}, {0, 0, 640, 960, 1}},
      {{1080, 1920}, {0, 150, 1080, 1620, 1.6875f}},  // taller: bands top and bottom
      {{1280, 960}, {320, 0, 640, 960, 1}},           // wider: bands left and right
      {{320, 480}, {0, 0, 320, 480, 0.5f}},
  };
  for (const Case& c : cases) {
    // The design area is 640 x 960, and the smaller of the two ratios becomes the scale. For 1080
    // x 1920 the ratios are 1.6875 and 2, so the height is 960 * 1.6875 = 1620, and the 300 pixels
    // left over are split into two bands of 150.
    const Viewport v = Director::showAllViewport(c.frame);
    EXPECT_FLOAT_EQ(v.x, c.expected.x);
    EXPECT_FLOAT_EQ(v.y, c.expected.y);
    EXPECT_FLOAT_EQ(v.width, c.expected.width);
    EXPECT_FLOAT_EQ(v.height, c.expected.height);
    EXPECT_FLOAT_EQ(v.scale, c.expected.scale);
  }
}

TEST_F(EngineDirector, DevicePixelsMapToDesignPointsThroughTheViewport) {
  Director* d = engine.director();
  d->setFrameSize({1280, 960});
  // Device y grows downwards and design y upwards. This frame has scale 1 and a left band of 320
  // pixels, so device (320, 960) is the design origin.
  EXPECT_EQ(d->convertDeviceToDesign({320, 960}), Vec2(0, 0));      // bottom-left of the design area
  EXPECT_EQ(d->convertDeviceToDesign({960, 0}), Vec2(640, 960));    // top-right
  // Points in a band are not clamped; they get coordinates outside the design area.
  EXPECT_EQ(d->convertDeviceToDesign({0, 480}), Vec2(-320, 480));   // in the left band
  EXPECT_EQ(d->convertDesignToDevice({320, 480}), Vec2(640, 480));
  // The window size stays the design size whatever the frame size is.
  EXPECT_EQ(d->getWinSize(), Size(640, 960));
}

TEST_F(EngineDirector, OneFrameRunsItsPhasesInOrder) {
  std::vector<std::string> order;
  struct Recorder : Layer {
    std::vector<std::string>* order = nullptr;
    // The comma operator records the call first and then yields true as the return value.
    bool onTouchBegan(Touch*) override { return order->push_back("touch"), true; }
    void keyBackClicked() override { order->push_back("key"); }
    void onEnter() override {
      order->push_back("enter");
      Layer::onEnter();
    }
  };
  auto* layer = createAutoreleased<Recorder>();
  // Must be set before the first step, since every hook of the layer writes through this pointer.
  layer->order = &order;
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  Scene* scene = Scene::create();
  scene->addChild(layer);
  layer->schedule("timer", [&](float) { order.push_back("timer"); });
  layer->runAction(Call::create([&] { order.push_back("action"); }));
  // The scene is entered only in the next step, so input queued now still finds the layer on
  // screen.
  engine.director()->runWithScene(scene);
  engine.director()->queueTouch(TouchPhase::Began, 0, {5, 5});
  engine.director()->queueKey(KeypadKey::Back);
  struct Drawer : Renderer {
    std::vector<std::string>* order;
    // Only the start of the frame is recorded, so one rendered frame gives one "draw".
    void beginFrame() override { order->push_back("draw"); }
    void endFrame() override {}
    void drawSprite(const SpriteDraw&) override {}
    void drawRect(const RectDraw&) override {}
    void drawLabel(const LabelDraw&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
  } drawer;
  drawer.order = &order;
  engine.director()->setRenderer(&drawer);
  engine.step();
  // The drawer is a local of this test, so it is taken off the director before it goes out of
  // scope.
  engine.director()->setRenderer(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"enter", "touch", "key", "timer", "action", "draw"}));
}

TEST_F(EngineDirector, PauseStopsTimersAndActionsButNotInput) {
  Scene* scene = engine.runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(MoveBy::create(1, {60, 0}));
  engine.director()->pause();
  engine.step(30);
  EXPECT_EQ(n->getPositionX(), 0);
  engine.director()->resume();
  engine.step(30);
  // Half of the 1 s move, 30 of 60 points: the 30 frames spent paused are not caught up after
  // resume.
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
}

TEST_F(EngineDirector, EndIsAFlagForTheHost) {
  EXPECT_FALSE(engine.director()->isEnded());
  engine.director()->end();
  EXPECT_TRUE(engine.director()->isEnded());
  engine.step();  // still steps; the host decides
}

TEST_F(EngineDirector, ResetLeavesNothingBehind) {
  Scene* scene = engine.runScene();
  struct Watch : Layer {
    bool* exited;
    void onExit() override {
      *exited = true;
      Layer::onExit();
    }
  };
  // Lives in the test and not in the layer, so it can be read after the reset whatever became of
  // the layer.
  bool exited = false;
  auto* w = createAutoreleased<Watch>();
  w->exited = &exited;
  w->setTouchEnabled(true);
  scene->addChild(w);
  engine.director()->getFrameCache()->addFrame(
      SpriteFrame::create("a.png", Rect(0, 0, 1, 1)), "a.png");
  // The reset makes the running scene exit first, which the layer reports through onExit. From
  // here on the test works only with the flag and the new instance, not with the old scene
  // pointers.
  Director::resetInstance();
  EXPECT_TRUE(exited);
  Director* fresh = Director::instance();
  EXPECT_EQ(fresh->getRunningScene(), nullptr);
  EXPECT_EQ(fresh->getFrameCache()->frameCount(), 0u);
  EXPECT_EQ(fresh->getTouchDispatcher()->delegateCount(), 0u);
  EXPECT_EQ(fresh->getScheduler()->timerCount(), 0u);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(EngineDirector, ReplaceBeforeTheFirstFrameRunsTheLastSceneAsked) {
  Scene* a = Scene::create();
  Scene* b = Scene::create();
  engine.director()->runWithScene(a);
  engine.director()->replaceScene(b);
  // Both calls above only note the wanted scene; the switch happens inside step(), so the later
  // request wins and nothing runs before it.
  EXPECT_EQ(engine.runningScene(), nullptr);
  engine.step();
  EXPECT_EQ(engine.runningScene(), b);
  EXPECT_TRUE(b->isRunning());
  // Without a transition the entrance is complete within the same frame.
  EXPECT_TRUE(b->isEntranceFinished());
}

}  // namespace
}  // namespace eng::test
