// Reference counting, the autorelease pool and the two handles.
#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// Counts destructions so a test can see when an object is freed.
struct Counted : Node {
  static int alive;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  ENG_CREATE_FUNC(Counted)
};
int Counted::alive = 0;

using EngineRef = HeadlessFixture;

TEST_F(EngineRef, CreatedObjectLivesUntilTheFrameDrainsThePool) {
  Counted::alive = 0;
  Counted* n = Counted::create();
  EXPECT_EQ(n->getReferenceCount(), 1u);
  EXPECT_TRUE(AutoreleasePool::instance().contains(n));
  EXPECT_EQ(Counted::alive, 1);
  engine.step();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(EngineRef, RetainedObjectSurvivesTheDrainAndGoesWithTheLastRelease) {
  Counted::alive = 0;
  Counted* n = Counted::create();
  n->retain();
  engine.step();
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(n->getReferenceCount(), 1u);
  n->release();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(EngineRef, ParentKeepsChildrenAndFreesThemWithItself) {
  Counted::alive = 0;
  {
    RefPtr<Node> root(Node::create());
    root->addChild(Counted::create());
    root->addChild(Counted::create());
    engine.step();
    EXPECT_EQ(Counted::alive, 2);
  }
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(EngineRef, RefPtrCopiesMovesAndResets) {
  Counted::alive = 0;
  RefPtr<Counted> a(Counted::create());
  engine.step();
  EXPECT_EQ(a->getReferenceCount(), 1u);
  RefPtr<Counted> b = a;
  EXPECT_EQ(a->getReferenceCount(), 2u);
  RefPtr<Counted> c = std::move(b);
  EXPECT_FALSE(b);
  EXPECT_EQ(c->getReferenceCount(), 2u);
  a.reset();
  EXPECT_EQ(Counted::alive, 1);
  c = nullptr;
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(EngineRef, RemovedChildIsFreedAtTheEndOfTheFrameNotAtRemoval) {
  Counted::alive = 0;
  Scene* scene = engine.runScene();
  Counted* child = Counted::create();
  scene->addChild(child);
  engine.step();
  scene->removeChild(child, true);
  EXPECT_EQ(Counted::alive, 1);  // still usable by the caller
  EXPECT_EQ(child->getParent(), nullptr);
  engine.step();
  EXPECT_EQ(Counted::alive, 0);
}

TEST_F(EngineRef, WeakHandleReadsNullAfterDestructionOrCleanup) {
  Scene* scene = engine.runScene();
  // Destroyed.
  WeakNode<Node> gone;
  {
    RefPtr<Node> n(Node::create());
    gone = n.get();
    engine.step();  // the pool lets go; n is the only owner
    EXPECT_EQ(gone.get(), n.get());
  }
  EXPECT_EQ(gone.get(), nullptr);

  // Removed with cleanup: null at once, though freed only at frame end.
  Node* overlay = Node::create();
  scene->addChild(overlay);
  WeakNode<Node> weak(overlay);
  scene->removeChild(overlay, true);
  EXPECT_EQ(weak.get(), nullptr);

  // Removed without cleanup and moved elsewhere: still valid.
  Node* moved = Node::create();
  scene->addChild(moved);
  WeakNode<Node> kept(moved);
  scene->removeChild(moved, false);
  scene->addChild(moved);
  EXPECT_EQ(kept.get(), moved);
}

TEST_F(EngineRef, WeakHandleToAnOverlayReadsNullWhenItsSceneIsReplaced) {
  Scene* first = engine.runScene();
  Node* overlay = Node::create();
  first->addChild(overlay);
  WeakNode<Node> weak(overlay);
  engine.director()->replaceScene(Scene::create());
  EXPECT_EQ(weak.get(), overlay);  // replace waits for the next frame
  engine.step();
  EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
}  // namespace eng::test
