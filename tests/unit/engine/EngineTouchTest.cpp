// Targeted touch dispatch: order, claiming, swallowing, changes during a
// dispatch, touch ids, and what hides a touch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// Handlers of one test write to the same log, so the order of its lines is the order in which the
// dispatcher called them. The claim flag is what onTouchBegan returns.
struct Handler : TouchDelegate {
  Handler(std::string n, std::vector<std::string>* log, bool claim = true)
      : name(std::move(n)), log(log), claims(claim) {}
  bool onTouchBegan(Touch* t) override {
    log->push_back(name + ":began" + std::to_string(t->getId()));
    // The hook runs inside the dispatch, which lets a test change the registrations while the
    // dispatcher is still walking through them.
    if (onBegan) onBegan();
    return claims;
  }
  void onTouchMoved(Touch* t) override { log->push_back(name + ":moved" + std::to_string(t->getId())); }
  void onTouchEnded(Touch* t) override {
    log->push_back(name + ":ended" + std::to_string(t->getId()));
    if (onEnded) onEnded();
  }
  void onTouchCancelled(Touch* t) override {
    log->push_back(name + ":cancelled" + std::to_string(t->getId()));
  }
  std::string name;
  std::vector<std::string>* log;
  bool claims;
  std::function<void()> onBegan, onEnded;
};

class EngineTouch : public HeadlessFixture {
 protected:
  // Bound when the fixture is constructed. Handlers are locals of the test bodies, so they are
  // destroyed before the fixture and its log.
  TouchDispatcher& d = *engine.director()->getTouchDispatcher();
  std::vector<std::string> log;
};

// The second argument is the priority, the third whether a claim swallows the touch. No handler
// claims here, so the swallowing flag has no effect and all four are asked: both at -128 first,
// the newer menuB ahead of menuA, then 0, then 1.
TEST_F(EngineTouch, LowerPriorityNumberFirstThenMostRecentlyRegistered) {
  Handler menuA("menuA", &log, false), menuB("menuB", &log, false), list("list", &log, false),
      myMenu("myMenu", &log, false);
  d.addTargetedDelegate(&list, 0, false);
  d.addTargetedDelegate(&menuA, -128, true);
  d.addTargetedDelegate(&myMenu, 1, true);
  d.addTargetedDelegate(&menuB, -128, true);
  d.dispatch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"menuB:began0", "menuA:began0", "list:began0", "myMenu:began0"}));
}

// Declining at Began takes a out of the rest of this touch, while b, asked later because of its
// higher number, gets the move and the end.
TEST_F(EngineTouch, OnlyTheClaimerSeesMovesAndEnd) {
  Handler a("a", &log, false), b("b", &log, true);
  d.addTargetedDelegate(&a, 0, false);
  d.addTargetedDelegate(&b, 5, false);
  d.dispatch(TouchPhase::Began, 3, {1, 1});
  d.dispatch(TouchPhase::Moved, 3, {2, 2});
  d.dispatch(TouchPhase::Ended, 3, {2, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"a:began3", "b:began3", "b:moved3", "b:ended3"}));
}

// Both handlers claim without swallowing, so the touch is tracked for both and each gets its own
// end. Once the overlay claims and swallows at -128, the other two are not asked at Began and so
// see no end either.
TEST_F(EngineTouch, SwallowingClaimHidesTheTouchFromLaterHandlersButANonSwallowingOneDoesNot) {
  Handler overlay("overlay", &log), scroll("scroll", &log), field("field", &log);
  d.addTargetedDelegate(&field, 1, false);
  d.addTargetedDelegate(&scroll, 0, false);
  d.dispatch(TouchPhase::Began, 0, {1, 1});
  d.dispatch(TouchPhase::Ended, 0, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"scroll:began0", "field:began0", "scroll:ended0", "field:ended0"}));
  log.clear();
  d.addTargetedDelegate(&overlay, -128, true);
  d.dispatch(TouchPhase::Began, 1, {1, 1});
  d.dispatch(TouchPhase::Ended, 1, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"overlay:began1", "overlay:ended1"}));
}

TEST_F(EngineTouch, RegistrationsDuringADispatchApplyAfterIt) {
  Handler first("first", &log, false), late("late", &log), removed("removed", &log);
  // It would claim if asked, and first lets the touch pass. Its absence from the log therefore
  // shows that a removal already counts for the dispatch in progress, while an addition waits for
  // the next touch.
  d.addTargetedDelegate(&removed, 10, true);
  d.addTargetedDelegate(&first, 0, false);
  first.onBegan = [&] {
    d.addTargetedDelegate(&late, -200, true);  // asked from the next touch on
    d.removeDelegate(&removed);                // not asked any more
  };
  d.dispatch(TouchPhase::Began, 0, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"first:began0"}));
  // Without this the second touch would repeat the registration calls. In that touch, late is
  // asked first at -200 and swallows, so first stays silent although it is still registered.
  first.onBegan = nullptr;
  log.clear();
  d.dispatch(TouchPhase::Began, 1, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"late:began1"}));
}

// Here a comes first, at -1, and leaves the list while the end is being delivered. The walk must
// not skip b or read a removed entry because of that.
TEST_F(EngineTouch, HandlerRemovingItselfInItsEndedCallbackDoesNotBreakTheOthers) {
  Handler a("a", &log), b("b", &log);
  d.addTargetedDelegate(&b, 0, false);
  d.addTargetedDelegate(&a, -1, false);
  a.onEnded = [&] { d.removeDelegate(&a); };
  d.dispatch(TouchPhase::Began, 0, {1, 1});
  d.dispatch(TouchPhase::Ended, 0, {1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"a:began0", "b:began0", "a:ended0", "b:ended0"}));
  EXPECT_FALSE(d.isRegistered(&a));
  EXPECT_EQ(d.delegateCount(), 1u);
}

// Claims are kept per touch id, so the end of touch 0 leaves touch 1 running. Once a touch has
// ended or been cancelled its claim is gone, and a late move with that id reaches nobody.
TEST_F(EngineTouch, EachFingerIsItsOwnTouch) {
  Handler h("h", &log);
  d.addTargetedDelegate(&h, 0, false);
  d.dispatch(TouchPhase::Began, 0, {1, 1});
  d.dispatch(TouchPhase::Began, 1, {5, 5});
  d.dispatch(TouchPhase::Moved, 1, {6, 6});
  d.dispatch(TouchPhase::Ended, 0, {1, 1});
  d.dispatch(TouchPhase::Cancelled, 1, {6, 6});
  d.dispatch(TouchPhase::Moved, 0, {9, 9});  // already up: ignored
  EXPECT_EQ(log, (std::vector<std::string>{"h:began0", "h:began1", "h:moved1", "h:ended0", "h:cancelled1"}));
}

TEST_F(EngineTouch, DestroyedHandlerIsForgottenAndUnclaimedTouchesAreDropped) {
  {
    // The handler is destroyed between Began and Ended while it holds the claim. Its destruction
    // must clear both the registration and the claim, or the end would be sent to a dead object.
    Handler gone("gone", &log);
    d.addTargetedDelegate(&gone, 0, true);
    d.dispatch(TouchPhase::Began, 0, {1, 1});
  }
  d.dispatch(TouchPhase::Ended, 0, {1, 1});  // no dangling call
  EXPECT_EQ(d.delegateCount(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"gone:began0"}));
}

TEST_F(EngineTouch, TouchLocationsAndConversionIntoANode) {
  Scene* scene = engine.runScene();
  Node* box = Node::create();
  box->setContentSize({100, 50});
  box->setAnchorPoint({0.5f, 0.5f});
  box->setPosition(200, 300);
  scene->addChild(box);
  Touch t(0, {160, 290});
  t.moveTo({170, 295});
  EXPECT_EQ(t.getPreviousLocation(), Vec2(160, 290));
  EXPECT_EQ(t.getStartLocation(), Vec2(160, 290));
  // The box is 100 x 50, centred on (200, 300), so its corner lies at (150, 275) and the touch at
  // (170, 295) is (20, 20) from it. The AR form measures from the anchor, at (50, 25) inside the
  // box, which gives (-30, -5).
  EXPECT_EQ(box->convertTouchToNodeSpace(&t), Vec2(20, 20));
  EXPECT_EQ(box->convertTouchToNodeSpaceAR(&t), Vec2(-30, -5));
}

// The layer itself stays enabled and visible throughout. What blocks the touch is its parent:
// first the clip, as y = 500 lies above the window's height of 300, then the parent's hidden
// state.
TEST_F(EngineTouch, HiddenOrClippedAwayLayerTakesNoTouch) {
  struct L : Layer {
    int began = 0;
    bool onTouchBegan(Touch*) override { return ++began, true; }
  };
  Scene* scene = engine.runScene();
  Node* window = Node::create();
  window->setContentSize({640, 300});
  window->setClipsChildren(true);
  scene->addChild(window);
  auto* layer = createAutoreleased<L>();
  layer->setTouchEnabled(true);
  window->addChild(layer);
  engine.tap({100, 500});  // outside the window
  EXPECT_EQ(layer->began, 0);
  window->setVisible(false);
  engine.tap({100, 100});
  EXPECT_EQ(layer->began, 0);
  window->setVisible(true);
  engine.tap({100, 100});
  EXPECT_EQ(layer->began, 1);
}

TEST_F(EngineTouch, LayerRegistersOnEnterAndUnregistersOnExit) {
  struct L : Layer {
    bool onTouchBegan(Touch*) override { return true; }
  };
  Scene* scene = engine.runScene();
  auto* layer = createAutoreleased<L>();
  layer->setTouchEnabled(true);
  layer->setTouchPriority(-128);
  // Enabling touch on a layer outside a running scene just records the wish. Registration happens
  // on entering and uses the priority set before.
  EXPECT_FALSE(d.isRegistered(layer));
  scene->addChild(layer);
  EXPECT_TRUE(d.isRegistered(layer));
  layer->removeFromParent();
  // The pointer is still valid here, because a removed autoreleased node is freed when the frame
  // ends, not at removal.
  EXPECT_FALSE(d.isRegistered(layer));
}

}  // namespace
}  // namespace eng::test
