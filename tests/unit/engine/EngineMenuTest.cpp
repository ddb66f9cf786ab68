// Menus: press, activation, cancel, disabled states, hit rules, base scale,
// registration and the hooks a derived menu needs.
#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/FrameCache.h"
#include "tests/support/engine/HeadlessFixture.h"

namespace eng::test {
namespace {

// Drives menus with synthetic touches on a running scene and checks which item reacts, what it
// shows and whether its callback ran. Setup registers three 100 by 40 frames, item() builds items
// from them, and the callback of each such item writes to the shared activations and lastSender. A
// touch that begins on an enabled, visible item puts the menu into tracking; the release, move or
// cancel that follows decides between activation and a plain reset. Items must be added to a menu,
// and the menu to the scene, before touches can reach them.
class EngineMenu : public HeadlessFixture {
 protected:
  // The frames have to be in the cache before item() asks for them by name; an unknown name gives
  // an item of zero size that could not be hit.
  void SetUp() override {
    auto* cache = engine.director()->getFrameCache();
    cache->addFrame(SpriteFrame::create("Btn.png", Rect(0, 0, 100, 40)), "btn_1.png");
    cache->addFrame(SpriteFrame::create("Btn.png", Rect(0, 40, 100, 40)), "btn_2.png");
    cache->addFrame(SpriteFrame::create("Btn.png", Rect(0, 80, 100, 40)), "btn_3.png");
    scene = engine.runScene();
  }
  // An item centred at `at`, counting its activations.
  ImageMenuItem* item(Vec2 at, int tag = 0) {
    // The callback captures the fixture, so several items in one test add to the same count and
    // lastSender tells which one fired.
    auto* i = ImageMenuItem::createWithFrameNames("btn_1.png", "btn_2.png", "btn_3.png",
                                                   [this](Ref* sender) {
                                                     ++activations;
                                                     lastSender = sender;
                                                   });
    i->setPosition(at);
    i->setTag(tag);
    return i;
  }
  Scene* scene = nullptr;
  int activations = 0;
  // Kept to compare identity; it holds no reference on the sender.
  Ref* lastSender = nullptr;
};

TEST_F(EngineMenu, PressGrowsAndBringsToFrontReleaseInsideActivates) {
  ImageMenuItem* a = item({100, 100}, 1);
  ImageMenuItem* b = item({300, 100}, 2);
  Menu* menu = Menu::create({a, b});
  scene->addChild(menu);
  engine.touchDown({100, 100});
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.2f);
  EXPECT_FLOAT_EQ(a->getScaleY(), 1.2f);
  // The last child is drawn last. Item a was added first, so it can only be at the back of the
  // list because the press moved it above b.
  EXPECT_EQ(menu->getChildren().back(), a);
  EXPECT_TRUE(engine.isShown(a->getSelectedImage()));
  EXPECT_FALSE(engine.isShown(a->getNormalImage()));
  EXPECT_EQ(menu->getSelItem(), a);
  EXPECT_TRUE(menu->isTracking());
  // 10 right and 5 up from the centre is still within the 100 by 40 item, so the finger need not
  // come up where it went down.
  engine.touchUp({110, 105});
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(lastSender, a);
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);
  // The raised z order lasts only as long as the press.
  EXPECT_EQ(a->getZOrder(), 0);
  EXPECT_TRUE(engine.isShown(a->getNormalImage()));
  EXPECT_FALSE(menu->isTracking());
}

TEST_F(EngineMenu, ReleaseOutsideOrCancelDoesNotActivate) {
  ImageMenuItem* a = item({100, 100});
  scene->addChild(Menu::create({a}));
  engine.touchDown({100, 100});
  // Leaving the item drops its zoom at once, before the finger is lifted, and the release out
  // there ends the first touch without an activation.
  engine.touchMove({400, 400});
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);  // moved off: released
  engine.touchUp({400, 400});
  engine.touchDown({100, 100});
  // The cancel comes at the item's own centre, where a release would have activated it, so
  // position alone does not decide.
  engine.touchCancel({100, 100});
  EXPECT_EQ(activations, 0);
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);
}

TEST_F(EngineMenu, SelectedItemIsStillReportedInsideTheActivationCallback) {
  // Created empty and filled afterwards, because the item's callback needs the menu pointer to ask
  // for the selection.
  Menu* menu = Menu::create();
  MenuItem* seen = nullptr;
  auto* a = ImageMenuItem::createWithFrameNames("btn_1.png", "btn_2.png", "",
                                                 [&](Ref*) { seen = menu->getSelItem(); });
  a->setPosition(100, 100);
  a->setTag(7);
  menu->addChild(a);
  scene->addChild(menu);
  engine.tap({100, 100});
  ASSERT_EQ(seen, a);
  EXPECT_EQ(seen->getTag(), 7);
}

TEST_F(EngineMenu, DisabledMenuHiddenOrDisabledItemsNeverTakeATouch) {
  ImageMenuItem* a = item({100, 100});
  Menu* menu = Menu::create({a});
  scene->addChild(menu);
  struct Case {
    const char* what;
    std::function<void()> set, reset;
  } cases[] = {
      {"menu disabled", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
      {"item disabled", [&] { a->setEnabled(false); }, [&] { a->setEnabled(true); }},
      {"item hidden", [&] { a->setVisible(false); }, [&] { a->setVisible(true); }},
      {"menu hidden", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
  };
  // Each case is undone before the next, so that one block at a time is in force and a failure
  // names its cause.
  for (const Case& c : cases) {
    c.set();
    engine.tap({100, 100});
    EXPECT_EQ(activations, 0) << c.what;
    EXPECT_FALSE(menu->isTracking()) << c.what;
    c.reset();
  }
  // Shows that the resets worked and the item was hittable all along; without it a menu that never
  // reacts would pass the loop.
  engine.tap({100, 100});
  EXPECT_EQ(activations, 1);
}

TEST_F(EngineMenu, DisabledItemShowsItsDisabledImage) {
  ImageMenuItem* a = item({100, 100});
  scene->addChild(Menu::create({a}));
  a->setEnabled(false);
  EXPECT_TRUE(engine.isShown(a->getDisabledImage()));
  EXPECT_FALSE(engine.isShown(a->getNormalImage()));
  a->setEnabled(true);
  EXPECT_TRUE(engine.isShown(a->getNormalImage()));
}

TEST_F(EngineMenu, ItemOutsideAClippingAncestorIsNotHit) {
  Node* window = Node::create();
  window->setContentSize({640, 200});
  window->setPosition(0, 0);
  window->setClipsChildren(true);
  ImageMenuItem* inside = item({100, 100});
  // Centred at y 300 and 40 high, the item spans 280 to 320, above the window's 0 to 200. The menu
  // must take the clip of an ancestor into account, not just the item's own rectangle.
  ImageMenuItem* scrolledAway = item({100, 300});
  Menu* menu = Menu::create({inside, scrolledAway});
  window->addChild(menu);
  scene->addChild(window);
  engine.tap({100, 300});
  EXPECT_EQ(activations, 0);
  engine.tap({100, 100});
  EXPECT_EQ(activations, 1);
}

TEST_F(EngineMenu, SetScaleSetsTheBaseScaleThatPressAndReleaseUse) {
  ImageMenuItem* a = item({200, 200});
  a->setScale(2);
  // Comes after setScale and replaces the x value only, leaving a base of 0.6 by 2.
  a->setScaleX(0.6f);
  scene->addChild(Menu::create({a}));
  engine.touchDown({200, 200});
  // The press multiplies each axis by 1.2: 0.6 becomes 0.72 and 2 becomes 2.4.
  EXPECT_FLOAT_EQ(a->getScaleX(), 0.72f);
  EXPECT_FLOAT_EQ(a->getScaleY(), 2.4f);
  engine.touchUp({200, 200});
  EXPECT_FLOAT_EQ(a->getScaleX(), 0.6f);
  EXPECT_FLOAT_EQ(a->getScaleY(), 2.0f);
  EXPECT_FLOAT_EQ(a->getBaseScaleX(), 0.6f);
}

TEST_F(EngineMenu, SetBaseScaleSetsTheScaleShownAndKeepsAPressedZoom) {
  ImageMenuItem* a = item({200, 200});
  a->SetBaseScaleX(2);
  a->SetBaseScaleY(3);
  EXPECT_FLOAT_EQ(a->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(a->getScaleY(), 3.0f);
  scene->addChild(Menu::create({a}));
  engine.touchDown({200, 200});
  a->SetBaseScaleX(1);  // changed while pressed: the zoom stays on the new base
  // The new base 1 times the zoom of 1.2. The release then returns x to 1, while y goes back to
  // its own base of 3.
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.2f);
  engine.touchUp({200, 200});
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(a->getScaleY(), 3.0f);
}

TEST_F(EngineMenu, RegistersOnEnterAtTheDefaultPrioritySwallowing) {
  struct Below : Layer {
    int began = 0;
    bool onTouchBegan(Touch*) override { return ++began, true; }
  };
  auto* below = createAutoreleased<Below>();
  below->setTouchEnabled(true);
  // The layer is asked after the menu at its default priority, so it sees just the touches that
  // the menu lets through.
  below->setTouchPriority(0);
  scene->addChild(below);
  Menu* menu = Menu::create({item({100, 100})});
  // Building a menu does not register it; entering a running scene does.
  EXPECT_FALSE(engine.director()->getTouchDispatcher()->isRegistered(menu));
  scene->addChild(menu);
  EXPECT_TRUE(engine.director()->getTouchDispatcher()->isRegistered(menu));
  EXPECT_EQ(menu->getTouchPriority(), Menu::kDefaultPriority);
  engine.tap({100, 100});
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(below->began, 0);  // swallowed
  engine.tap({500, 500});       // no item there: the menu does not claim
  EXPECT_EQ(below->began, 1);
}

// The game's list menu: its own priority and a way to drop a press.
class ListMenu : public Menu {
 public:
  static ListMenu* create() { return createAutoreleased<ListMenu>(); }
  // The priority is set during init, so it is in place before onEnter registers the menu with the
  // touch dispatcher.
  bool init() override {
    if (!Menu::init()) return false;
    setTouchPriority(1);
    return true;
  }
  // Takes back what a press did (zoom, raised order, selected image) and returns to Waiting, so
  // the release that still arrives finds no tracked touch and activates nothing. Tracking implies
  // a selected item, which is why it is used without a null check. setScale also sets the base
  // scale, so this suits items whose base is 1.
  bool clearSel() {
    if (state_ != State::TrackingTouch) return false;
    MenuItem* item = getSelItem();
    item->setScale(1.0f);
    reorderChild(item, 0);
    item->unselected();
    setState(State::Waiting);
    return true;
  }
};

TEST_F(EngineMenu, DerivedMenuChoosesItsPriorityAndCancelsItsTrackedTouch) {
  ListMenu* menu = ListMenu::create();
  ImageMenuItem* a = item({100, 100});
  menu->addChild(a);
  scene->addChild(menu);
  EXPECT_EQ(menu->getTouchPriority(), 1);
  // With no touch under way it reports false and changes nothing.
  EXPECT_FALSE(menu->clearSel());
  engine.touchDown({100, 100});
  ASSERT_TRUE(menu->clearSel());
  EXPECT_FLOAT_EQ(a->getScaleX(), 1.0f);
  EXPECT_FALSE(a->isSelected());
  engine.touchUp({100, 100});
  EXPECT_EQ(activations, 0);
}

TEST_F(EngineMenu, OwnerCanFeedTheMenuByHandIncludingACancelAsAnEnd) {
  Menu* menu = Menu::create({item({100, 100})});
  // Switched off before the menu enters, so the dispatcher does not deliver the same touches a
  // second time.
  menu->setTouchEnabled(false);  // the owner forwards instead
  scene->addChild(menu);
  Touch t(0, {100, 100});
  ASSERT_TRUE(menu->onTouchBegan(&t));
  // The menu cannot tell this from a real release over the item, so it activates. An owner that
  // does not want this has to pass the cancel on as a cancel.
  menu->onTouchEnded(&t);  // a cancelled touch forwarded as ended
  EXPECT_EQ(activations, 1);
  Touch miss(1, {500, 500});
  EXPECT_FALSE(menu->onTouchBegan(&miss));
}

TEST_F(EngineMenu, CallbackThatRemovesTheWholeMenuIsSafe) {
  Node* window = Node::create();
  Menu* menu = Menu::create();
  auto* ok = ImageMenuItem::createWithFrameNames("btn_1.png", "", "", [&](Ref*) {
    window->removeFromParent();
    // Counted after the removal on purpose: the callback belongs to an item that has just left the
    // tree, and its captures must still be readable until it returns.
    ++activations;
  });
  ok->setPosition(100, 100);
  menu->addChild(ok);
  window->addChild(menu);
  scene->addChild(window);
  engine.tap({100, 100});
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // Removing an ancestor takes the menu out of the dispatcher as well, even while that dispatcher
  // is delivering a touch to it.
  EXPECT_FALSE(engine.director()->getTouchDispatcher()->isRegistered(menu));
}

TEST_F(EngineMenu, ItemFromMissingFramesIsEmptyButNotNull) {
  auto* i = ImageMenuItem::createWithFrameNames("nope.png", "", "", {});
  // Callers can position and add such an item without a null check; the log entry is what reveals
  // the missing frame.
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->getContentSize(), Size(0, 0));
  EXPECT_TRUE(engine.logged("nope.png"));
}

}  // namespace
}  // namespace eng::test
