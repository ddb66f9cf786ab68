// The list scroll view: bounds and insets, dragging, gliding, snap-back,
// two fingers, the rankings list's next-page call, and MyMenu inside a list.
#include "tests/screens/AppScreenFixture.h"

#include <cmath>

#include "widgets/ListScrollView.h"
#include "widgets/MyMenu.h"

namespace screentest {
namespace {

struct CountingDelegate : ScrollViewDelegate {
  void scrollViewDidScroll(ListScrollView*) override { ++m_nScrolls; }
  void scrollViewDidZoom(ListScrollView*) override { ++m_nZooms; }
  int m_nScrolls = 0;
  int m_nZooms = 0;
};

struct NextPage : ScrollDelegate {
  void onNext() override { ++m_nCalls; }
  int m_nCalls = 0;
};

class ScrollViewTest : public AppScreenTest {
 protected:
  static constexpr float kViewY = 100;
  static constexpr float kViewH = 728;

  // A full-width list window of 728 points with its bottom at y 100, as the
  // screens set it up.
  template <class View = ListScrollView>
  View* AddView(float contentHeight) {
    View* view = View::create();
    view->setAnchorPoint({0, 0});
    view->setPosition(0, kViewY);
    view->setContentOffset({0, 0});
    view->setViewSize({640, kViewH});
    view->setContainer(eng::Layer::create());
    view->setContentSize({640, contentHeight});
    view->setTouchEnabled(true);
    view->setDirection(kScrollViewDirectionVertical);
    view->setDelegate(&m_Delegate);
    m_pBase->addChild(view);
    return view;
  }
  static float OffsetY(ListScrollView* view) { return view->getContentOffset().y; }
  void Down(eng::Vec2 p, int id = 1) { m_Engine.touchDown(p, id); }
  void Move(eng::Vec2 p, int id = 1) { m_Engine.touchMove(p, id); }
  void Up(eng::Vec2 p, int id = 1) { m_Engine.touchUp(p, id); }
  // Steps until the glide is over; the frames it took.
  int GlideOut(ListScrollView* view) {
    int frames = 0;
    while (view->isGliding() && frames < 1000) {
      Step();
      ++frames;
    }
    return frames;
  }

  CountingDelegate m_Delegate;
};

TEST_F(ScrollViewTest, CreateGivesADefaultWindowAndAnEmptyContainer) {
  ListScrollView* view = ListScrollView::create();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getViewSize(), eng::Size(200, 200));
  ASSERT_NE(view->getContainer(), nullptr);
  EXPECT_EQ(view->getContainer()->getPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(view->getDirection(), kScrollViewDirectionBoth);
  EXPECT_TRUE(view->isBounceable());
  EXPECT_TRUE(view->isClippingToBounds());
  EXPECT_TRUE(view->isTouchEnabled());

  // Rows go into the container, by their lower-left corner.
  eng::Node* row = eng::Node::create();
  view->addChild(row);
  EXPECT_EQ(row->getParent(), view->getContainer());
  EXPECT_EQ(row->getAnchorPoint(), eng::Vec2(0, 0));
  // A new container replaces everything.
  eng::Layer* other = eng::Layer::create();
  view->setContainer(other);
  EXPECT_EQ(view->getChildrenCount(), 1u);
  EXPECT_EQ(view->getContainer(), other);
}

TEST_F(ScrollViewTest, BoundsAndInsetsOfALongAndAShortList) {
  struct Case {
    float height, minY, maxInsetY, minInsetY;
  } cases[] = {
      {1360, 632, -145.6f, 777.6f},   // 20 rows of 64 and a header
      {400, -328, -145.6f, -182.4f},  // shorter than the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    ListScrollView* view = AddView(c.height);
    EXPECT_EQ(view->maxContainerOffset(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(view->minContainerOffset().x, 0);
    EXPECT_FLOAT_EQ(view->minContainerOffset().y, c.minY);
    EXPECT_FLOAT_EQ(view->getMaxInset().x, 128);
    EXPECT_NEAR(view->getMaxInset().y, c.maxInsetY, 1e-3);
    EXPECT_FLOAT_EQ(view->getMinInset().x, -128);
    EXPECT_NEAR(view->getMinInset().y, c.minInsetY, 1e-3);
    EXPECT_EQ(view->getContentSize(), eng::Size(640, c.height));
    view->removeFromParent();
  }
}

TEST_F(ScrollViewTest, DragStopsAtTheInsetAndSpringsBackIn015Seconds) {
  ListScrollView* view = AddView(1360);
  view->setContentOffset({0, 500});
  Down({320, 150});
  Move({320, 250});
  EXPECT_FLOAT_EQ(OffsetY(view), 600);
  EXPECT_TRUE(view->isDragging());
  Move({320, 450});
  EXPECT_NEAR(OffsetY(view), 777.6f, 1e-3);  // held at the inset
  Move({320, 300});
  EXPECT_NEAR(OffsetY(view), 627.6f, 1e-3);
  Move({320, 500});
  m_Delegate.m_nScrolls = 0;
  Up({320, 500});
  EXPECT_FALSE(view->isDragging());
  // The release frame glides one step into the bound and starts the spring
  // back, which lasts 0.15 s (9 frames) with did-scroll on each.
  EXPECT_FALSE(view->isGliding());
  EXPECT_GT(OffsetY(view), 700);
  EXPECT_LT(OffsetY(view), 777.6f);
  Step(7);
  EXPECT_GT(OffsetY(view), 632);
  EXPECT_GE(m_Delegate.m_nScrolls, 8);
  Step(1);
  EXPECT_FLOAT_EQ(OffsetY(view), 632);

  // Pulled down past the first row: back to 0.
  Down({320, 800});
  Move({320, 400});
  EXPECT_NEAR(OffsetY(view), 232, 1e-3);
  Move({320, 110});
  EXPECT_NEAR(OffsetY(view), -58, 1e-3);
  Move({320, 120});
  Move({320, 119});
  Up({320, 119});
  GlideOut(view);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(OffsetY(view), 0);
}

TEST_F(ScrollViewTest, AShortListJumpsToItsInsetAndSpringsBackToTheTop) {
  ListScrollView* view = AddView(400);
  Down({320, 300});
  Move({320, 310});
  EXPECT_NEAR(OffsetY(view), -182.4f, 1e-3);  // at once
  m_Delegate.m_nScrolls = 0;
  Up({320, 310});
  // One glide step, at the bound, in the release frame; then the spring.
  EXPECT_FALSE(view->isGliding());
  EXPECT_GT(OffsetY(view), -182.4f);
  EXPECT_LT(OffsetY(view), -150);
  Step(7);
  EXPECT_LT(OffsetY(view), 0);
  Step(1);
  EXPECT_FLOAT_EQ(OffsetY(view), 0);  // its top at the window's top
}

TEST_F(ScrollViewTest, AFlickAt30PointsPerFrameGlides67Frames) {
  ListScrollView* view = AddView(5000);
  view->setContentOffset({0, 1000});
  Down({320, 300});
  Move({320, 330});
  EXPECT_FLOAT_EQ(view->getScrollDistance().y, 30);
  m_Delegate.m_nScrolls = 0;
  Up({320, 330});
  GlideOut(view);
  EXPECT_EQ(m_Delegate.m_nScrolls, 67);
  // 30 + 28.5 + ... : just over 580 points, and no snap back inside the list.
  EXPECT_NEAR(OffsetY(view), 1030 + 30 * (1 - std::pow(0.95f, 67)) / 0.05f, 0.05);
  EXPECT_EQ(view->getContainer()->getNumberOfRunningActions(), 0u);
}

TEST_F(ScrollViewTest, TouchesOutsideTheWindowOrOnAHiddenViewAreRefused) {
  ListScrollView* view = AddView(1360);
  Down({320, 50});  // below the window
  EXPECT_EQ(view->getTouchCount(), 0u);
  Move({320, 300});
  EXPECT_FLOAT_EQ(OffsetY(view), 0);
  Up({320, 300});
  view->setVisible(false);
  Down({320, 300});
  EXPECT_EQ(view->getTouchCount(), 0u);
  Up({320, 300});
  view->setVisible(true);
  // Disabling forgets a tracked finger.
  Down({320, 300});
  EXPECT_EQ(view->getTouchCount(), 1u);
  view->setTouchEnabled(false);
  EXPECT_EQ(view->getTouchCount(), 0u);
  EXPECT_FALSE(view->isDragging());
  Up({320, 300});
}

TEST_F(ScrollViewTest, SecondFinger) {
  ListScrollView* view = AddView(1360);
  // After the first one moved: refused, the drag goes on.
  Down({320, 300}, 1);
  Move({320, 320}, 1);
  Down({200, 400}, 2);
  EXPECT_EQ(view->getTouchCount(), 1u);
  Move({320, 360}, 1);
  EXPECT_FLOAT_EQ(OffsetY(view), 60);
  Up({200, 400}, 2);
  Up({320, 360}, 1);
  GlideOut(view);
  StepFor(0.2f);
  const float rest = OffsetY(view);

  // Before it moved: the list stops following until all fingers are up.
  Down({320, 300}, 1);
  Down({200, 400}, 2);
  EXPECT_EQ(view->getTouchCount(), 2u);
  EXPECT_FALSE(view->isDragging());
  Move({320, 400}, 1);
  Move({200, 300}, 2);
  EXPECT_FLOAT_EQ(OffsetY(view), rest);
  EXPECT_GT(m_Delegate.m_nZooms, 0);
  EXPECT_FLOAT_EQ(view->getContainer()->getScale(), 1);
  Up({320, 400}, 1);
  Move({200, 350}, 2);
  EXPECT_FLOAT_EQ(OffsetY(view), rest);
  Up({200, 350}, 2);
  Down({320, 300}, 1);
  Move({320, 340}, 1);
  EXPECT_FLOAT_EQ(OffsetY(view), rest + 40);
  Up({320, 340}, 1);
}

TEST_F(ScrollViewTest, ACancelledDragDoesNotGlideButReturnsInsideTheBounds) {
  ListScrollView* view = AddView(1360);
  Down({320, 700});
  Move({320, 300});
  Move({320, 200});
  m_Engine.touchCancel({320, 200}, 1);
  EXPECT_FALSE(view->isGliding());
  EXPECT_FALSE(view->isDragging());
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(OffsetY(view), 0);
}

TEST_F(ScrollViewTest, RankingsListAsksForTheNextPageOnlyPastItsLastRow) {
  NextPage next;
  auto* view = AddView<MyScrollView>(1360);
  view->SetScrollDelegate(&next);
  view->setContentOffset({0, 600});
  Down({320, 300});
  Move({320, 400});
  Move({320, 401});
  Up({320, 401});
  GlideOut(view);
  EXPECT_EQ(next.m_nCalls, 1);
  EXPECT_TRUE(view->IsPulledPastEnd());
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(OffsetY(view), 632);
  EXPECT_EQ(next.m_nCalls, 1);

  // Pulled down above the first row: no call.
  view->setContentOffset({0, 50});
  Down({320, 500});
  Move({320, 350});
  Move({320, 349});
  Up({320, 349});
  GlideOut(view);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(OffsetY(view), 0);
  EXPECT_EQ(next.m_nCalls, 1);
  EXPECT_FALSE(view->IsPulledPastEnd());
}

class MyMenuTest : public ScrollViewTest {
 protected:
  // A list whose menu holds one button at the top of the window and one
  // below it (out of sight until the list is pushed up).
  void SetUp() override {
    ScrollViewTest::SetUp();
    m_pView = AddView(1360);
    m_pMenu = MyMenu::create();
    m_pMenu->setPosition(0, 0);
    for (int i = 0; i < 2; ++i) {
      auto* item = eng::ImageMenuItem::createWithFrameNames(
          "fuwuqi_1.png", "fuwuqi_2.png", "", [this](eng::Ref* sender) {
            m_nLastTag = static_cast<eng::Node*>(sender)->getTag();
          });
      item->setAnchorPoint({0, 0});
      item->setPosition(22, i == 0 ? kViewH - 82 : -200);
      m_pMenu->addChild(item, 0, i);
      m_Items[i] = item;
    }
    m_pView->addChild(m_pMenu);
  }
  static eng::Vec2 Centre(eng::Node* item) { return eng::test::HeadlessEngine::worldCentre(item); }

  ListScrollView* m_pView = nullptr;
  MyMenu* m_pMenu = nullptr;
  eng::ImageMenuItem* m_Items[2] = {};
  int m_nLastTag = -1;
};

TEST_F(MyMenuTest, RegistersAfterTheListAndWorksItsButtonsDirectly) {
  EXPECT_TRUE(Director()->getTouchDispatcher()->isRegistered(m_pMenu));
  Tap(Centre(m_Items[0]));
  EXPECT_EQ(m_nLastTag, 0);
  // Out of the window: clipped, never hit.
  Tap(Centre(m_Items[1]));
  EXPECT_EQ(m_nLastTag, 0);
}

TEST_F(MyMenuTest, ClearSelCancelsThePressWithoutActivating) {
  eng::ImageMenuItem* item = m_Items[0];
  eng::Touch touch(7, Centre(item));
  ASSERT_TRUE(m_pMenu->onTouchBegan(&touch));
  EXPECT_TRUE(item->isSelected());
  EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
  EXPECT_NE(item->getZOrder(), 0);
  m_pMenu->ClearSel();
  EXPECT_FALSE(item->isSelected());
  EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
  EXPECT_EQ(item->getZOrder(), 0);
  EXPECT_FALSE(m_pMenu->isTracking());
  m_pMenu->onTouchEnded(&touch);  // nothing left to activate
  EXPECT_EQ(m_nLastTag, -1);
  EXPECT_TRUE(m_pBox->shown().empty());

  // Not tracking: the debug box, then it carries on.
  m_pMenu->ClearSel();
  ASSERT_EQ(m_pBox->shown().size(), 1u);
  EXPECT_EQ(m_pBox->shown()[0].title, "Assert error");
  EXPECT_EQ(m_pBox->shown()[0].text, "widgets/MyMenu function:ClearSel line:29");
  EXPECT_FALSE(m_pMenu->isTracking());
  // And the menu still takes the next press.
  Tap(Centre(item));
  EXPECT_EQ(m_nLastTag, 0);
}

// Screens centre an opened panel with a computed offset, clamped into the
// range; a list shorter than its window always gets 0.
TEST_F(ScrollViewTest, ClampOffsetKeepsTheTopAnchoredRange) {
  struct Case {
    float content;
    float wanted;
    float expected;
  };
  const Case cases[] = {
      {2000, 500, 500},                // inside the range
      {2000, -40, 0},                  // above the first row
      {2000, 1900, 2000 - kViewH},     // below the last row
      {300, 150, 0},                   // a short list: the range is inverted
      {300, -150, 0},
      {kViewH, 10, 0},                 // exactly the window
  };
  for (const Case& c : cases) {
    ListScrollView* view = AddView(c.content);
    EXPECT_FLOAT_EQ(view->ClampOffset({0, c.wanted}).y, c.expected) << c.content << " " << c.wanted;
    EXPECT_FLOAT_EQ(view->ClampOffset({25, c.wanted}).x, 0) << "x never leaves 0 for a full-width list";
  }
  ListScrollView* wide = AddView(300);
  wide->setContentSize({1000, 300});
  EXPECT_FLOAT_EQ(wide->ClampOffset({-200, 0}).x, -200);
  EXPECT_FLOAT_EQ(wide->ClampOffset({-900, 0}).x, -360);
  EXPECT_FLOAT_EQ(wide->ClampOffset({40, 0}).x, 0);
}

}  // namespace
}  // namespace screentest
