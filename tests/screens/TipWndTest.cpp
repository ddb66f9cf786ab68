// The tip window: layout of every tip type, one window at a time, touches
// captured and handed to its buttons, and what OK and Cancel do per type.
#include "tests/screens/AppScreenFixture.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/entry/LandingScene.h"
#include "screens/game/MoveScene.h"
#include "screens/social/ShopScene.h"
#include "widgets/HandMenu.h"
#include "widgets/LoadingLayer.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

// Tips are raised through the scene manager, so each case exercises its m_pTipWnd pointer as well
// as the window. The press helpers look the button up in the window's own menu and tap its world
// position, so a press also depends on the layout and on touch dispatch.
class TipWndTest : public AppScreenTest {
 protected:
  // Shows a tip and lets its opening animation finish.
  TipWnd* Show(int type, const char* text = "message") {
    Mng().onShowTipWnd(text, type);
    // The panel grows from scale 0, and a button's world position depends on that scale. Before
    // the growth ends, Centre would return a point the button is about to leave.
    StepFor(0.35f);
    return Mng().m_pTipWnd;
  }
  static std::vector<eng::ImageMenuItem*> Buttons(TipWnd* tip) {
    std::vector<eng::ImageMenuItem*> items;
    // The menu's child order gives the index: the tests rely on OK coming first and Cancel, where
    // there is one, second.
    for (eng::Node* child : tip->m_pMenu->getChildren())
      if (auto* item = dynamic_cast<eng::ImageMenuItem*>(child)) items.push_back(item);
    return items;
  }
  static eng::Vec2 Centre(eng::Node* item) {
    const eng::Size size = item->getContentSize();
    // The centre is taken in the item's own space and then converted, so the panel's place and
    // scale are both included.
    return item->toWorldSpace({size.width / 2, size.height / 2});
  }
  void PressOK(TipWnd* tip) { Tap(Centre(Buttons(tip).at(0))); }
  // On a window with one button, at(1) throws and fails the test instead of reading past the end
  // of the vector.
  void PressCancel(TipWnd* tip) { Tap(Centre(Buttons(tip).at(1))); }
  // Counts the windows found among the nodes, independently of the manager's pointer. A window
  // left on screen after the pointer has moved on would show up here.
  size_t TipCount() { return FindAll<TipWnd>().size(); }
};

TEST_F(TipWndTest, WindowVeilPanelAndMessage) {
  // Raised without Show, because the panel's starting scale of 0 can only be seen before time
  // advances.
  Mng().onShowTipWnd("hello", TipWnd::TIP_NOTICE);
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getParent(), Running());
  EXPECT_EQ(tip->getTag(), 10001);
  EXPECT_EQ(tip->getZOrder(), 12);
  EXPECT_EQ(tip->getColor(), (eng::Color3B{0, 0, 0}));
  EXPECT_EQ(tip->getOpacity(), 130);
  EXPECT_EQ(tip->m_pPanel->getFrameName(), "denglu_zhaomi.png");
  EXPECT_EQ(WorldOf(tip->m_pPanel), eng::Vec2(320, 480));
  EXPECT_FLOAT_EQ(tip->m_pPanel->getScale(), 0);

  const eng::Size panel = tip->m_pPanel->getContentSize();
  eng::Label* text = tip->m_pTextLabel;
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "hello");
  EXPECT_EQ(text->getFontName(), "Helvetica");
  EXPECT_FLOAT_EQ(text->getFontSize(), 36);
  EXPECT_EQ(text->getBoxSize(), eng::Size(506, 338));
  EXPECT_EQ(text->getHorizontalAlignment(), eng::TextAlign::Center);
  // The top of the text box sits at y 452 of the panel.
  EXPECT_EQ(text->getPosition(), eng::Vec2(panel.width / 2, 452 - 338.0f / 2));
  // This also checks the label's real height: the centre lies at 452 - 169 = 283, and adding half
  // the content height gives 452 only if the label is 338 high.
  EXPECT_FLOAT_EQ(text->getPosition().y + text->getContentSize().height / 2, 452);

  // Part of the way through, the scale must lie strictly between its ends, which tells a growing
  // panel from one that jumps. The wide bounds leave the pace of the growth open.
  StepFor(0.15f);
  EXPECT_GT(tip->m_pPanel->getScale(), 0.2f);
  EXPECT_LT(tip->m_pPanel->getScale(), 0.8f);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(tip->m_pPanel->getScale(), 1);
}

TEST_F(TipWndTest, EveryTipTypeHasItsButtonsCaptionsAndPlaces) {
  struct Case {
    int type;
    size_t buttons;
    const char* okKey;
  } cases[] = {
      {0, 1, "btn_ok"},    {7, 1, "btn_ok"},    {10, 1, "btn_ok"},    {101, 1, "btn_next"},
      {102, 1, "btn_ok"},  {103, 1, "btn_ok"},  {1, 2, "btn_ok"},     {2, 2, "btn_ok"},
      {3, 2, "btn_ok"},    {4, 2, "btn_ok"},    {5, 2, "btn_get_gold_free"},
      {6, 2, "btn_ok"},    {20, 2, "btn_ok"},   {21, 2, "btn_gold"},  {9999, 2, "btn_ok"},
      {42, 2, "btn_ok"},   {150, 2, "btn_ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    TipWnd* tip = Show(c.type);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getType(), c.type);
    std::vector<eng::ImageMenuItem*> buttons = Buttons(tip);
    ASSERT_EQ(buttons.size(), c.buttons);
    const float panelWidth = tip->m_pPanel->getContentSize().width;
    const eng::Size button = buttons[0]->getContentSize();
    // With a size of 0 the position checks below would compare bare offsets and could pass for a
    // button without a picture.
    ASSERT_GT(button.width, 0);
    // Index 0 is the type's own OK caption and index 1 is Cancel. The loop stops at the real
    // number of buttons, so rows with one button never use the second key.
    const char* keys[] = {c.okKey, "btn_cancel"};
    for (size_t i = 0; i < buttons.size(); ++i) {
      eng::ImageMenuItem* item = buttons[i];
      EXPECT_EQ(static_cast<eng::Sprite*>(item->getNormalImage())->getFrameName(), "tanniu_1.png");
      EXPECT_EQ(static_cast<eng::Sprite*>(item->getSelectedImage())->getFrameName(), "tanniu_3.png");
      eng::Label* caption = UiBuild::CaptionOf(item);
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->getString(), Mng().GetText(keys[i]));
      // The comparison above would also hold if both sides were empty, so a blank caption has to
      // be ruled out separately.
      EXPECT_NE(caption->getString(), "");
      EXPECT_EQ(caption->getFontName(), kFontTitle);
      EXPECT_FLOAT_EQ(caption->getFontSize(), 42);
      EXPECT_EQ(caption->getColor(), (eng::Color3B{255, 255, 102}));
      EXPECT_EQ(caption->getPosition(), eng::Vec2(button.width / 2, button.height / 2 + 3));
    }
    // The tutorial tests press OK by tapping this label, so it has to be the caption of the first
    // button.
    EXPECT_EQ(tip->m_pOKLabel, UiBuild::CaptionOf(buttons[0]));
    if (c.buttons == 1) {
      EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(panelWidth / 2, button.height / 2 + 62));
    } else {
      // Adding half the button's size turns a corner into a centre: for a centre-anchored item the
      // lower-left corners are (36, 62) and (312, 62).
      EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(button.width / 2 + 36, button.height / 2 + 62));
      EXPECT_EQ(buttons[1]->getPosition(), eng::Vec2(button.width / 2 + 312, button.height / 2 + 62));
    }
    // Closing each window here means that every row starts with none shown and does not rely on
    // one tip replacing another, which has its own test.
    Mng().onHideTipWnd();
    Step();
  }
}

TEST_F(TipWndTest, ANewTipReplacesTheShownOneWithoutItsAction) {
  // The first tip needs an OK with a visible effect. With two plain notices, a wrongly run action
  // of the first would go unnoticed.
  TipWnd* first = Show(TipWnd::TIP_NO_TILI, "first");
  ASSERT_NE(first, nullptr);
  TipWnd* second = Show(TipWnd::TIP_NOTICE, "second");
  ASSERT_EQ(TipCount(), 1u);
  EXPECT_EQ(FindAll<TipWnd>()[0], second);
  EXPECT_EQ(second->m_pTextLabel->getString(), "second");
  PressOK(second);
  // A scene change takes effect in a later frame, so checking straight after the press could miss
  // one that is still pending.
  StepFor(0.1f);
  EXPECT_EQ(TipCount(), 0u);
  // The first one's OK would have opened the main screen.
  EXPECT_EQ(Mng().m_pMainScene, nullptr);
}

TEST_F(TipWndTest, HideWithNoWindowDoesNothing) {
  Mng().onHideTipWnd();
  EXPECT_EQ(TipCount(), 0u);
  Show(TipWnd::TIP_NOTICE);
  Mng().onHideTipWnd();
  // The second call comes in the same frame, before any step, so the first must already have let
  // go of its pointer.
  Mng().onHideTipWnd();
  EXPECT_EQ(TipCount(), 0u);
  Step();
}

TEST_F(TipWndTest, TouchesOutsideTheButtonsDoNothingAndReachNothingBelow) {
  const eng::Vec2 below = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  // This tap proves that the point really hits the base button. Without it, a count that stays the
  // same below could just mean a missed target.
  Tap(below);
  ASSERT_EQ(m_nBaseTaps, 1) << "the base button must be reachable";
  TipWnd* tip = Show(TipWnd::TIP_NO_TILI);
  ASSERT_NE(tip, nullptr);
  const eng::Rect panel = tip->m_pPanel->getBoundingBox();
  // The point must lie off the panel, or the next tap would test the panel and not the veil around
  // it.
  ASSERT_FALSE(panel.containsPoint(below));
  Tap(below);                                         // outside the panel, on a button below
  Tap({panel.getMidX(), panel.getMaxY() - 20});       // on the panel, off the buttons
  // A button is chosen where the touch begins, so sliding onto OK and letting go there must not
  // count as a press.
  Touch(eng::TouchPhase::Began, {10, 950});           // dragged from outside onto OK
  Touch(eng::TouchPhase::Moved, Centre(Buttons(tip)[0]));
  Touch(eng::TouchPhase::Ended, Centre(Buttons(tip)[0]));
  EXPECT_EQ(m_nBaseTaps, 1);
  EXPECT_EQ(Mng().m_pTipWnd, tip);
  EXPECT_EQ(TipCount(), 1u);
  StepFor(0.1f);
  EXPECT_EQ(Mng().m_pMainScene, nullptr);
}

TEST_F(TipWndTest, AClosedWindowLetsTouchesThroughAgain) {
  const eng::Vec2 below = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  // The window is closed by its own button, so it goes away while it is still handling a touch.
  // Its hold on later touches has to end with it.
  PressOK(Show(TipWnd::TIP_NOTICE));
  ASSERT_EQ(TipCount(), 0u);
  Step();
  Tap(below);
  EXPECT_EQ(m_nBaseTaps, 1);
}

TEST_F(TipWndTest, APressReleasedOffTheButtonDoesNothing) {
  TipWnd* tip = Show(TipWnd::TIP_NOTICE);
  Touch(eng::TouchPhase::Began, Centre(Buttons(tip)[0]));
  // The reverse of the drag onto OK: the touch begins on the button, and it is the release
  // elsewhere that undoes the press.
  Touch(eng::TouchPhase::Moved, {10, 950});
  Touch(eng::TouchPhase::Ended, {10, 950});
  EXPECT_EQ(Mng().m_pTipWnd, tip);
}

TEST_F(TipWndTest, ACancelledTouchOnAButtonWorksIt) {
  TipWnd* tip = Show(TipWnd::TIP_NO_TILI);
  ASSERT_NE(tip, nullptr);
  // Worked out before the touch, because the window and its buttons are gone once Cancel has
  // acted.
  const eng::Vec2 cancel = Centre(Buttons(tip)[1]);
  Touch(eng::TouchPhase::Began, cancel);
  EXPECT_TRUE(Buttons(tip)[1]->isSelected());
  // Cancelled comes in place of Ended here, and the button selected at Began still has to run its
  // action, not merely close the window.
  Touch(eng::TouchPhase::Cancelled, cancel);
  EXPECT_EQ(TipCount(), 0u);
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  Step();
  // Cancel of "not enough stamina" goes back to the main screen.
  EXPECT_NE(Mng().m_pMainScene, nullptr);
}

TEST_F(TipWndTest, NoticesOnlyClose) {
  for (int type : {0, 7, 42}) {
    SCOPED_TRACE(type);
    eng::Scene* before = Running();
    PressOK(Show(type));
    EXPECT_EQ(TipCount(), 0u);
    // A scene replaced by the press would only become the running one after a step, so the
    // comparison has to wait for it.
    Step();
    EXPECT_EQ(Running(), before);
  }
  eng::Scene* before = Running();
  // Of the three types only 42 has a Cancel button; 0 and 7 have OK alone.
  PressCancel(Show(42));
  Step();
  EXPECT_EQ(TipCount(), 0u);
  EXPECT_EQ(Running(), before);
}

TEST_F(TipWndTest, OkHidesTheWindowBeforeItActs) {
  // Type 20 with too little gold opens the type 21 tip from inside OK: the
  // old window is gone first, so exactly the new one remains.
  g_PlayerInfo.m_Attr.m_nGold = 499;
  PressOK(Show(TipWnd::TIP_ADD_BAGNUB));
  ASSERT_EQ(TipCount(), 1u);
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_BAGNUB_NOGOLD);
  EXPECT_EQ(tip->m_pTextLabel->getString(), Mng().GetText("tip_addbagnub_nogold"));
  Mng().onHideTipWnd();

  g_PlayerInfo.m_Attr.m_nGold = 500;
  // 500 is the exact boundary: with 499 the shortage tip opened, with 500 the request goes out and
  // only the loading layer remains.
  PressOK(Show(TipWnd::TIP_ADD_BAGNUB));
  EXPECT_EQ(TipCount(), 0u);
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  Mng().onHideLoading();
  Step();
}

TEST_F(TipWndTest, ScreenSwitchesOfTheTipTypes) {
  // OK of these replaces the running scene with a screen unless it is current.
  struct Case {
    int type;
    bool ok;
    const char* screen;
  } cases[] = {
      {TipWnd::TIP_REGROLE_BACK, true, "landing"}, {TipWnd::TIP_REGROLE_BACK, false, nullptr},
      {TipWnd::TIP_NO_TILI, true, "main"},         {TipWnd::TIP_SERVER_NO, true, "landing"},
      {TipWnd::TIP_MOVE, true, "move"},            {TipWnd::TIP_MOVE, false, nullptr},
      {TipWnd::TIP_BAGNUB_NOGOLD, true, "shop"},   {TipWnd::TIP_BAGNUB_NOGOLD, false, nullptr},
      {TipWnd::TIP_LOGOUT, true, "landing"},       {TipWnd::TIP_LOGOUT, false, nullptr},
      {TipWnd::TIP_HELP_MOVE, true, "move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.ok ? " OK" : " Cancel"));
    // A row leaves its screen current, and OK does nothing when its screen already shows.
    // TIP_SERVER_NO, for instance, would not switch if the landing screen of an earlier row were
    // still up.
    RunBaseScreen();
    eng::Scene* before = Running();
    TipWnd* tip = Show(c.type);
    c.ok ? PressOK(tip) : PressCancel(tip);
    EXPECT_EQ(TipCount(), 0u);
    Step();
    // The manager's screen pointers tell which screen was made. The first one set wins, so a
    // pointer left over from an earlier row could hide the expected screen and fail this one.
    const std::string shown = Mng().m_pLandingScene ? "landing"
                              : Mng().m_pMainScene  ? "main"
                              : Mng().m_pMoveScene  ? "move"
                              : Mng().m_pShopScene  ? "shop"
                                                    : "";
    EXPECT_EQ(shown, c.screen ? c.screen : "");
    // Both sides are truth values: the scene must be unchanged exactly when the row names no
    // screen.
    EXPECT_EQ(Running() == before, c.screen == nullptr);
  }
}

TEST_F(TipWndTest, TheShopOpensOnItsGoldPage) {
  PressOK(Show(TipWnd::TIP_BAGNUB_NOGOLD));
  ASSERT_NE(Mng().m_pShopScene, nullptr);
  // Read before the step that completes the switch, so the page must already be chosen when the
  // press returns.
  EXPECT_EQ(Mng().m_pShopScene->m_nShowType, 2);
  Step();
}

TEST_F(TipWndTest, ServerFailureResetsThePlayerUnlessTheLandingShows) {
  // The model's reset puts the chosen destination back to 0.
  g_PlayerInfo.m_nMoveMapID = 7;
  PressOK(Show(TipWnd::TIP_SERVER_NO));
  Step();
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, 0);

  // With the landing screen current the window only closes.
  g_PlayerInfo.m_nMoveMapID = 7;
  eng::Scene* landing = Running();
  PressOK(Show(TipWnd::TIP_SERVER_NO));
  Step();
  EXPECT_EQ(Running(), landing);
  // Still 7, so the reset did not run. A landing screen that merely looked unchanged after a reset
  // would leave 0 here.
  EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, 7);
}

TEST_F(TipWndTest, LogoutDropsTheReturnFlagAndResetsThePlayer) {
  Mng().m_bBackLanding = true;
  g_PlayerInfo.m_nMoveMapID = 9;
  TipWnd* tip = Show(TipWnd::TIP_LOGOUT);
  // The loading layer goes up after the window, so logging out has to take down a wait in progress
  // as well as the tip.
  Mng().onShowLoading();
  // The loading layer swallows the press; OK is pressed by hand here.
  tip->onOK(nullptr);
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  EXPECT_EQ(FindAll<LoadingLayer>().size(), 0u);
  EXPECT_FALSE(Mng().m_bBackLanding);
  EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, 0);
  Step();
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
}

TEST_F(TipWndTest, TravelWakesASleepingRoleFirst) {
  g_PlayerInfo.m_Attr.m_nState = 2;
  PressOK(Show(TipWnd::TIP_MOVE));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 0);
  g_PlayerInfo.m_Attr.m_nState = 2;
  RunBaseScreen();
  // Cancel must leave the state alone: waking belongs to setting off, not to closing the window.
  PressCancel(Show(TipWnd::TIP_MOVE));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 2);
}

TEST_F(TipWndTest, RequestsWaitBehindTheLoadingLayer) {
  for (int type : {TipWnd::TIP_DEAD_FOREVER, TipWnd::TIP_GOLD_ONEDAY}) {
    SCOPED_TRACE(type);
    // Cancel goes first, because after OK the loading layer would swallow the next press. It is
    // hidden at the end of each round for the same reason.
    PressCancel(Show(type));
    EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
    PressOK(Show(type));
    EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
    Mng().onHideLoading();
    Step();
  }
}

TEST_F(TipWndTest, DroppingAnItemChecksTheStoredSlot) {
  g_PlayerInfo.m_nDelBagIndex = -1;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  ASSERT_EQ(m_pBox->shown().size(), 1u);
  EXPECT_EQ(m_pBox->shown()[0].title, "Assert error");
  // rfind with position 0 equals 0 only if the text starts with this prefix, so the number after
  // "line:" is left free.
  EXPECT_EQ(m_pBox->shown()[0].text.rfind("widgets/TipWnd function:DoItemDelOK line:", 0), 0u);
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);

  g_PlayerInfo.m_nDelBagIndex = 150;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  EXPECT_EQ(m_pBox->shown().size(), 2u);

  // An empty slot has nothing to drop.
  g_PlayerInfo.m_nDelBagIndex = 3;
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nItemID = -1;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);

  // The slot now holds another item than the one confirmed: nothing is sent.
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nItemID = 12;
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nCount = 1;
  // The slot holds item 12 while 13 was confirmed, as happens when the bag changes between the
  // question and the answer.
  g_PlayerInfo.m_nDelItemID = 13;
  g_PlayerInfo.m_nDelEquipID = -1;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  g_PlayerInfo.m_nDelItemID = 12;
  // The item number matches now, but the confirmed equipment record does not. Only -1 fits this
  // slot, as the last case shows.
  g_PlayerInfo.m_nDelEquipID = 4;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr) << "same item, another record";

  g_PlayerInfo.m_nDelEquipID = -1;
  PressOK(Show(TipWnd::TIP_ITEM_DEL));
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  // Still the two boxes of the invalid indexes -1 and 150: an empty or changed slot is turned down
  // without one.
  EXPECT_EQ(m_pBox->shown().size(), 2u);
  Mng().onHideLoading();
  Step();
}

TEST_F(TipWndTest, TutorialTipsMoveTheStep) {
  struct Case {
    int type;
    int step;
  } cases[] = {{TipWnd::TIP_HELP_START, 2}, {TipWnd::TIP_HELP_MOVE, 14}, {TipWnd::TIP_HELP_END, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    RunBaseScreen();
    // 7 differs from every expected result (2, 14 and 0), so a step that was never written cannot
    // pass.
    g_PlayerInfo.m_Attr.m_nHelpStep = 7;
    PressOK(Show(c.type));
    EXPECT_EQ(g_PlayerInfo.m_Attr.m_nHelpStep, c.step);
    Step();
  }
}

TEST_F(TipWndTest, AWindowThatLeftWithItsSceneLeavesNoPointer) {
  TipWnd* tip = Show(TipWnd::TIP_NOTICE);
  ASSERT_NE(tip, nullptr);
  // The scene is replaced without hiding the tip first, so the window itself has to clear the
  // manager's pointer as it goes. Otherwise the next Show would try to replace a window that no
  // longer exists.
  RunBaseScreen();
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  Show(TipWnd::TIP_NOTICE);
  EXPECT_EQ(TipCount(), 1u);
  Mng().onHideTipWnd();
  Step();
}

}  // namespace
}  // namespace screentest
