// Desktop habits on real widgets: the wheel scrolls the list under the
// pointer within its ends, Tab walks the text fields of the screen, the
// focus scrolls the list it moves in and Page Up / Page Down page it.
#include <SDL.h>

#include <gtest/gtest.h>

#include "desktop/DesktopGestures.h"
#include "desktop/WindowInput.h"
#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "widgets/CMTextField.h"
#include "widgets/ListScrollView.h"

namespace desk {
namespace {

// Drives desktop input against a small scene and checks what the director, the keyboard and a list
// report back. The helpers put real lists and text fields into the running scene. Wheel turns go
// straight to scrollWheelAt and show at once, while navigation keys are queued on the director and
// take effect at the next engine.step(), so each key check has to step first. Expected scroll
// offsets follow from the geometry addList sets up: a 300-point window on a 1000-point column can
// move 700 points.
class HostGestures : public eng::test::HeadlessFixture {
 protected:
  void SetUp() override { scene_ = engine.runScene(); }
  // A 200 x 300 window at (100, 100) over a 1000-point column.
  ListScrollView* addList(int direction = kScrollViewDirectionVertical) {
    ListScrollView* view = ListScrollView::create();
    view->setViewSize({200, 300});
    view->setDirection(direction);
    eng::Layer* column = eng::Layer::create();
    column->setContentSize(direction == kScrollViewDirectionVertical ? eng::Size{200, 1000} : eng::Size{1000, 300});
    view->setContainer(column);
    view->setContentSize(column->getContentSize());
    view->setPosition(100, 100);
    scene_->addChild(view);
    // Every test measures its scrolling from this zero offset, so it is set last, once the
    // container, sizes and position are in place.
    view->setContentOffset({0, 0});
    return view;
  }
  CMTextField* addField(float y) {
    CMTextField* f = CMTextField::textFieldWithPlaceHolder("", "Helvetica", 24, {300, 40});
    f->setDesignedSize({300, 40});  // its touch box, as the screens give it
    f->setPosition(320, y);
    scene_->addChild(f);
    return f;
  }
  eng::Scene* scene_ = nullptr;
};

TEST_F(HostGestures, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
  ListScrollView* list = addList();
  // The list covers x 100 to 300 and y 100 to 400, so the first point lies in it and the second
  // misses it on both axes.
  const eng::Vec2 inside(200, 250), outside(500, 800);
  EXPECT_FALSE(scrollWheelAt(*engine.director(), outside, -1));
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
  ASSERT_TRUE(scrollWheelAt(*engine.director(), inside, -1)) << "turned towards the user: further down the list";
  EXPECT_FLOAT_EQ(list->getContentOffset().y, kWheelStep);
  // A hundred steps would overshoot by far; the offset is held at 1000 - 300 = 700, where the
  // column's last point meets the window's edge.
  scrollWheelAt(*engine.director(), inside, -100);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 700) << "stops at the end";
  scrollWheelAt(*engine.director(), inside, 100);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 0) << "and at the start";
  list->setVisible(false);
  EXPECT_FALSE(scrollWheelAt(*engine.director(), inside, -1)) << "a hidden list is not under the pointer";
}

TEST_F(HostGestures, AHorizontalListScrollsSideways) {
  ListScrollView* list = addList(kScrollViewDirectionHorizontal);
  ASSERT_TRUE(scrollWheelAt(*engine.director(), {200, 250}, -2));
  // Sideways the sign is the other way round: turning towards the user makes x negative, where the
  // vertical list's y grew. Two notches move two steps.
  EXPECT_FLOAT_EQ(list->getContentOffset().x, -2 * kWheelStep);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 0);
}

TEST_F(HostGestures, TabOpensTheNextFieldAndWrapsAround) {
  CMTextField* top = addField(700);
  CMTextField* middle = addField(500);
  CMTextField* bottom = addField(300);
  // A step before the first key, so that the fields are part of a scene that has already run a
  // frame.
  engine.step();
  eng::Keyboard* keyboard = engine.director()->getKeyboard();
  // With no field attached the first Tab opens the topmost one. The order runs down the screen by
  // y (700, 500, 300), and the fourth Tab wraps from the bottom to the top.
  for (CMTextField* expected : {top, middle, bottom, top}) {
    engine.director()->queueNavKey(eng::NavKey::Tab);
    engine.step();
    EXPECT_EQ(keyboard->attachedClient(), expected);
  }
  // The loop left the top field attached, so going back one has to wrap to the bottom.
  engine.director()->queueNavKey(eng::NavKey::BackTab);
  engine.step();
  EXPECT_EQ(keyboard->attachedClient(), bottom) << "Shift+Tab goes back";
}

TEST_F(HostGestures, TheFocusScrollsItsListAndPagesMoveIt) {
  ListScrollView* list = addList();
  // Ten 100-point rows down from the top of the window (top-anchored).
  std::vector<eng::MenuItem*> rows;
  for (int i = 0; i < 10; ++i) {
    eng::MenuItem* row = eng::MenuItem::create([](eng::Ref*) {});
    row->setContentSize({200, 100});
    row->setAnchorPoint({0, 0});
    // Row 0 spans y 200 to 300, row 2 spans 0 to 100, and row 3 starts at -100, just below the
    // window. At offset o, row i sits at 200 - 100 * i + o, which gives all the expected rows
    // below.
    row->setPosition(0, 200 - 100 * i);
    rows.push_back(row);
  }
  list->getContainer()->addChild(eng::Menu::createWithArray(rows));
  // The top three rows in the window.
  engine.step();
  eng::Director* d = engine.director();
  const auto press = [&](eng::NavKey k) {
    d->queueNavKey(k);
    engine.step();
  };
  // Nothing has the focus yet, so the first Down only enters the list at row 0; the three after it
  // reach row 3.
  press(eng::NavKey::Down);
  ASSERT_EQ(d->getFocus()->focused(), rows[0]);
  for (int i = 0; i < 3; ++i) press(eng::NavKey::Down);
  EXPECT_EQ(d->getFocus()->focused(), rows[3]);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 100) << "scrolled just enough to show the fourth row";
  // A page is the window's height: 100 + 300 = 400. Rows 4 to 6 then fill the window, and paging
  // down puts the focus on the lowest of them.
  press(eng::NavKey::PageDown);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 400);
  EXPECT_EQ(d->getFocus()->focused(), rows[6]) << "the last row of the new page";
  // The first press reaches 400 + 300 = 700, the end; the second has nowhere to go and must leave
  // the offset there.
  press(eng::NavKey::PageDown);
  press(eng::NavKey::PageDown);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 700) << "held at the end";
  EXPECT_EQ(d->getFocus()->focused(), rows[9]);
  // Back to 700 - 300 = 400, with the same rows 4 to 6 in view, but paging up focuses the top one.
  press(eng::NavKey::PageUp);
  EXPECT_FLOAT_EQ(list->getContentOffset().y, 400);
  EXPECT_EQ(d->getFocus()->focused(), rows[4]) << "the first row of the page shown";
}

TEST_F(HostGestures, TabArrivesAsAnSdlKey) {
  CMTextField* field = addField(600);
  engine.step();
  WindowInput input;
  SDL_Event tab{};
  tab.type = SDL_KEYDOWN;
  tab.key.keysym.sym = SDLK_TAB;
  // A default geometry will do, since a key press has no position to map.
  input.handle(tab, *engine.director(), WindowGeometry{});
  engine.step();
  EXPECT_EQ(engine.director()->getKeyboard()->attachedClient(), field);
  // The keyboard must let go of a field that is removed while attached, or it would go on naming a
  // client that is no longer on the screen.
  scene_->removeAllChildren();
  engine.step();
  EXPECT_EQ(engine.director()->getKeyboard()->attachedClient(), nullptr) << "the field went with the screen";
}

}  // namespace
}  // namespace desk
