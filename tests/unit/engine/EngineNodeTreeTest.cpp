// The node tree: child order, tags, coordinates, visibility and drawing.
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "engine/Transition.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/engine/RecordingRenderer.h"

namespace eng::test {
namespace {

// Builds small node trees under a running scene and checks their order, lookups and coordinates
// directly, and their drawing through a recorder that stands in for the renderer. named() adds
// plain tagged nodes for the structural tests; the drawing tests install a local
// RecordingRenderer, step the engine and read the calls of the latest frame. The renderer pointer
// held by the director is shared state, so teardown clears it for each test.
class EngineNodeTree : public HeadlessFixture {
 protected:
  void SetUp() override {
    scene = engine.runScene();
    engine.director()->getFrameCache()->addFrame(
        SpriteFrame::create("T.png", Rect(0, 0, 10, 10)), "dot.png");
  }
  // The recorders are locals of the test bodies and are gone by now, so the director must let go
  // of its pointer before the base teardown runs.
  void TearDown() override {
    engine.director()->setRenderer(nullptr);
    HeadlessFixture::TearDown();
  }
  // A null parent means the scene. The node is owned by the tree, so the returned pointer is good
  // while it stays attached.
  Node* named(int tag, int z = 0, Node* parent = nullptr) {
    Node* n = Node::create();
    (parent ? parent : scene)->addChild(n, z, tag);
    return n;
  }
  Scene* scene = nullptr;
};

TEST_F(EngineNodeTree, ChildrenAreOrderedByZThenArrival) {
  Node* a = named(1, 5);
  Node* b = named(2, -1);
  Node* c = named(3, 5);
  Node* d = named(4, 0);
  // Sorted by z this gives b at -1, d at 0, then a and c, which share 5 and keep the order in
  // which they were added.
  EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, d, a, c}));
  scene->reorderChild(b, 5);  // moves behind the others of z 5: it arrives last
  EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{d, a, c, b}));
  EXPECT_EQ(b->getZOrder(), 5);
}

TEST_F(EngineNodeTree, ChildByTagLooksAtDirectChildrenOnly) {
  Node* parent = named(10);
  named(11, 0, parent);
  EXPECT_EQ(scene->getChildByTag(10), parent);
  // Tag 11 sits one level down, under the node tagged 10, so the scene does not find it although
  // the parent does.
  EXPECT_EQ(scene->getChildByTag(11), nullptr);
  EXPECT_NE(parent->getChildByTag(11), nullptr);
  scene->removeChildByTag(10);
  EXPECT_EQ(scene->getChildByTag(10), nullptr);
}

TEST_F(EngineNodeTree, RemoveAllChildrenExitsEveryChild) {
  Node* a = named(1);
  Node* b = named(2);
  scene->removeAllChildren();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FALSE(a->isRunning());
  EXPECT_FALSE(b->isRunning());
  EXPECT_EQ(a->getParent(), nullptr);
}

TEST_F(EngineNodeTree, NodeWithAParentCannotBeAddedTwice) {
  Node* a = named(1);
  Node* other = named(2);
  other->addChild(a);
  // The second addChild is refused and logged rather than moving the node. To move one, remove it
  // from its old parent first.
  EXPECT_EQ(a->getParent(), scene);
  EXPECT_EQ(other->getChildrenCount(), 0u);
  EXPECT_TRUE(engine.logged("already has a parent"));
}

TEST_F(EngineNodeTree, CoordinatesThroughPositionAnchorScaleAndRotation) {
  Node* panel = named(1);
  panel->setContentSize({200, 100});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(320, 480);
  panel->setScale(2);
  Node* child = named(2, 0, panel);
  child->setPosition(50, 25);
  // The panel's anchor is its centre, so at scale 2 its lower left corner is (320 - 200, 480 -
  // 100) = (120, 380). The child's (50, 25) doubles to (100, 50), which gives (220, 430).
  EXPECT_EQ(engine.worldPosition(child), Vec2(220, 430));
  EXPECT_EQ(panel->toNodeSpace({220, 430}), Vec2(50, 25));
  // The AR variants measure from the anchor point instead of the lower left corner, so the panel's
  // own position maps to zero.
  EXPECT_EQ(panel->convertToNodeSpaceAR({320, 480}), Vec2(0, 0));
  // 10 units at scale 2 are 20 in the world: 320 + 20 = 340.
  EXPECT_EQ(panel->convertToWorldSpaceAR({10, 0}), Vec2(340, 480));
  EXPECT_EQ(panel->getBoundingBox(), Rect(120, 380, 400, 200));

  panel->setScale(1);
  panel->setRotation(90);  // clockwise
  // Turned a quarter clockwise, the panel's x axis points down, so 100 along it lowers y from 480
  // to 380. The checks allow a small error because the rotation goes through floating point sine
  // and cosine.
  const Vec2 right = panel->convertToWorldSpaceAR({100, 0});
  EXPECT_NEAR(right.x, 320, 1e-3);
  EXPECT_NEAR(right.y, 380, 1e-3);
  const Vec2 back = panel->convertToNodeSpaceAR(right);
  EXPECT_NEAR(back.x, 100, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(EngineNodeTree, LayersAreWindowSizedAndPlacedByTheirLowerLeftCorner) {
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Director::kDesignSize);
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
  ColorLayer* veil = ColorLayer::create({0, 0, 0, 130});
  // The fourth colour component becomes the node's opacity; getColor further down returns the
  // other three.
  EXPECT_EQ(veil->getOpacity(), 130);
  EXPECT_EQ(veil->getContentSize(), Size(640, 960));
  ColorLayer* small = ColorLayer::create({255, 0, 0, 255}, 100, 50);
  EXPECT_EQ(small->getContentSize(), Size(100, 50));
  EXPECT_EQ(small->getColor(), (Color3B{255, 0, 0}));
}

TEST_F(EngineNodeTree, VisibilityCascadesButOpacityDoesNot) {
  Node* parent = named(1);
  Node* child = named(2, 0, parent);
  parent->setOpacity(0);
  // Opacity belongs to the single node, so fading a parent does not fade what is inside it.
  EXPECT_EQ(child->getOpacity(), 255);
  parent->setVisible(false);
  // isVisible reports the node's own flag, which hiding the parent leaves alone; isVisibleInTree
  // takes the ancestors into account. Showing the parent again therefore brings the child back
  // without touching it.
  EXPECT_TRUE(child->isVisible());
  EXPECT_FALSE(child->isVisibleInTree());
  EXPECT_FALSE(engine.isShown(child));
  parent->setVisible(true);
  EXPECT_TRUE(engine.isShown(child));
}

TEST_F(EngineNodeTree, DrawOrderNegativeZBeforeTheParentThenByZAndArrival) {
  RecordingRenderer r;
  engine.director()->setRenderer(&r);
  Label* parent = Label::create("parent", "Helvetica", 20);
  scene->addChild(parent);
  parent->addChild(Label::create("above2", "Helvetica", 20), 2);
  parent->addChild(Label::create("below", "Helvetica", 20), -1);
  parent->addChild(Label::create("above1a", "Helvetica", 20), 1);
  parent->addChild(Label::create("above1b", "Helvetica", 20), 1);
  Label* hidden = Label::create("hidden", "Helvetica", 20);
  // A visible child under a hidden node, to check that drawing skips the whole branch and not just
  // the hidden node.
  hidden->addChild(Label::create("under hidden", "Helvetica", 20));
  hidden->setVisible(false);
  parent->addChild(hidden, 3);
  engine.step();
  EXPECT_EQ(r.drawnNames(),
            (std::vector<std::string>{"below", "parent", "above1a", "above1b", "above2"}));
}

TEST_F(EngineNodeTree, WhatReachesTheRendererForSpritesRectsAndLabels) {
  RecordingRenderer r;
  engine.director()->setRenderer(&r);
  ColorLayer* veil = ColorLayer::create({0, 0, 0, 130});
  scene->addChild(veil);
  Sprite* dot = Sprite::createFromFrameName("dot.png");
  dot->setPosition(100, 100);
  dot->setScale(2);
  dot->setColor({1, 2, 3});
  dot->setOpacity(77);
  scene->addChild(dot);
  // The white pixel is 1 by 1, so its scale is its size in units: 4 by 30 here. It reaches the
  // renderer as a plain rectangle, not as a sprite.
  Sprite* cursor = Sprite::createWhitePixel();
  cursor->setAnchorPoint({0, 0});
  cursor->setScaleX(4);
  cursor->setScaleY(30);
  cursor->setPosition(10, 20);
  scene->addChild(cursor);
  engine.step();
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0].kind, DrawCall::Kind::Rect);
  EXPECT_EQ(r.calls[0].bounds, Rect(0, 0, 640, 960));
  EXPECT_EQ(r.calls[0].opacity, 130);
  EXPECT_EQ(r.calls[1].kind, DrawCall::Kind::Sprite);
  EXPECT_EQ(r.calls[1].name, "T.png");
  // The 10 by 10 frame at scale 2 is 20 wide and centred on (100, 100), so it starts at 90.
  EXPECT_EQ(r.calls[1].bounds, Rect(90, 90, 20, 20));
  EXPECT_EQ(r.calls[1].color, (Color3B{1, 2, 3}));
  EXPECT_EQ(r.calls[1].opacity, 77);
  EXPECT_EQ(r.calls[2].kind, DrawCall::Kind::Rect);
  EXPECT_EQ(r.calls[2].bounds, Rect(10, 20, 4, 30));
  EXPECT_EQ(r.frames, 1);
}

TEST_F(EngineNodeTree, ClippingNestsAndIntersectsAroundChildrenOnly) {
  RecordingRenderer r;
  engine.director()->setRenderer(&r);
  Node* outer = named(1);
  outer->setContentSize({300, 300});
  outer->setPosition(100, 100);
  outer->setClipsChildren(true);
  Node* inner = named(2, 0, outer);
  inner->setContentSize({300, 100});
  inner->setPosition(200, 50);
  inner->setClipsChildren(true);
  // The label gives the clips something to enclose. The two plain nodes draw nothing themselves,
  // so the list holds just the pushes, the label and the pops.
  inner->addChild(Label::create("row", "Helvetica", 20));
  engine.step();
  std::vector<DrawCall::Kind> kinds;
  for (const DrawCall& c : r.calls) kinds.push_back(c.kind);
  EXPECT_EQ(kinds, (std::vector<DrawCall::Kind>{DrawCall::Kind::PushClip, DrawCall::Kind::PushClip,
                                                DrawCall::Kind::Label, DrawCall::Kind::PopClip,
                                                DrawCall::Kind::PopClip}));
  EXPECT_EQ(r.calls[0].bounds, Rect(100, 100, 300, 300));
  // The inner window covers 300 to 600 by 150 to 250 in the world, and the outer one ends at x
  // 400, which leaves 100 by 100.
  EXPECT_EQ(r.calls[1].bounds, Rect(300, 150, 100, 100));  // cut to the outer window
  // Pushes and pops must balance, or a clip would carry over into whatever is drawn next.
  EXPECT_EQ(r.clipDepth, 0);
}

TEST_F(EngineNodeTree, TransitionDrawsTheOutgoingSceneThenTheIncomingOneUnderTheVeil) {
  RecordingRenderer r;
  engine.director()->setRenderer(&r);
  scene->addChild(Label::create("old", "Helvetica", 20));
  Scene* next = Scene::create();
  next->addChild(Label::create("new", "Helvetica", 20));
  engine.director()->replaceScene(FadeTransition::create(1.0f, next));
  // Ten of the 60 frames are in the first half of the fade, where the old scene is shown while the
  // veil grows darker.
  engine.step(10);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].name, "old");
  EXPECT_EQ(r.calls[1].kind, DrawCall::Kind::Rect);  // the veil, darkening
  const uint8_t early = r.calls[1].opacity;
  // 40 frames in, past the midpoint: the new scene has taken over and the veil is already
  // thinning, hence an opacity below 255.
  engine.step(30);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].name, "new");
  EXPECT_LT(r.calls[1].opacity, 255);
  EXPECT_GT(early, 0);
  // 70 frames exceed the one second of the fade.
  engine.step(30);
  EXPECT_EQ(r.drawnNames(), (std::vector<std::string>{"new"}));
  EXPECT_EQ(r.calls.size(), 1u);  // no veil once it is over
}

}  // namespace
}  // namespace eng::test
