// The tip window: layout of every tip type, one window at a time, touches
// captured and handed to its buttons, each button running the action its
// caller gave once the window is gone; and the confirmations whose actions
// no screen's own test follows.
#include "tests/screens/AppScreenFixture.h"

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/game/ReviveScene.h"
#include "screens/inventory/BagList.h"
#include "screens/inventory/BagScene.h"
#include "screens/social/ShopScene.h"
#include "widgets/HandMenu.h"
#include "widgets/LoadingLayer.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

// Shows tip windows, presses their buttons with simulated touches and checks which window, screen
// and actions are left. Show asks the scene manager for a tip, Opened steps past the opening
// animation and returns the manager's current window, and the Press helpers tap the first or
// second button of its menu. ShowCounting supplies actions that raise the two counters. The later
// tests start from the screens or services that raise a confirmation and press through it. A
// window's pointer is good until that window closes, so the tests fetch the next one anew.
class TipWndTest : public AppScreenTest {
 protected:
  // Shows a tip and lets its opening animation finish.
  TipWnd* Show(int type, const char* text = "message", TipWnd::Action onOk = {},
               TipWnd::Action onCancel = {}) {
    Mng().onShowTipWnd(text, type, std::move(onOk), std::move(onCancel));
    return Opened();
  }
  // The tip window a caller showed, its opening animation finished.
  TipWnd* Opened() {
    // The panel grows from scale 0 to 1 within this time. Its buttons grow with it, so touch
    // points worked out earlier would belong to a smaller panel.
    StepFor(0.35f);
    return Mng().m_pTipWnd;
  }
  // A two-button tip counting its OK and Cancel runs.
  TipWnd* ShowCounting(const char* text = "message") {
    // Uses a type with two buttons, because PressCancel needs a second one.
    return Show(TipWnd::TIP_NO_TILI, text, [this] { ++m_nOks; }, [this] { ++m_nCancels; });
  }
  // Lists the buttons in the order the menu holds them, OK first and Cancel second. PressOK and
  // PressCancel depend on that order.
  static std::vector<eng::ImageMenuItem*> Buttons(TipWnd* tip) {
    std::vector<eng::ImageMenuItem*> items;
    for (eng::Node* child : tip->m_pMenu->getChildren())
      if (auto* item = dynamic_cast<eng::ImageMenuItem*>(child)) items.push_back(item);
    return items;
  }
  // Works from the node's own space, so its anchor and the scale and place of its parents are all
  // taken in. A button of 200 by 80 gives the local point (100, 40).
  static eng::Vec2 Centre(eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->toWorldSpace({size.width / 2, size.height / 2});
  }
  void PressOK(TipWnd* tip) { Tap(Centre(Buttons(tip).at(0))); }
  // On a window with one button, at(1) throws and the test fails instead of reading past the list.
  void PressCancel(TipWnd* tip) { Tap(Centre(Buttons(tip).at(1))); }
  size_t TipCount() { return FindAll<TipWnd>().size(); }

  int m_nOks = 0;
  int m_nCancels = 0;
};

TEST_F(TipWndTest, WindowVeilPanelAndMessage) {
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
  // No time has passed since the window was shown, so the opening animation is still at its start.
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
  // Half the box height is 169, so the centre lies at 452 - 169 = 283, and adding the half back
  // must give 452. This also fails if the label's content size differs from its box.
  EXPECT_FLOAT_EQ(text->getPosition().y + text->getContentSize().height / 2, 452);

  StepFor(0.15f);
  // Wide bounds about the middle of the animation: they show that the panel is growing without
  // tying the test to an exact curve.
  EXPECT_GT(tip->m_pPanel->getScale(), 0.2f);
  EXPECT_LT(tip->m_pPanel->getScale(), 0.8f);
  StepFor(0.2f);
  EXPECT_FLOAT_EQ(tip->m_pPanel->getScale(), 1);
}

TEST_F(TipWndTest, EveryTipTypeHasItsButtonsCaptionsAndPlaces) {
  // Each row gives the tip type, the number of buttons and the text key of the first button's
  // caption.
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
    // The places below are worked out from this size, so an image that failed to load must stop
    // the test here.
    ASSERT_GT(button.width, 0);
    // The second key is reached only for windows with two buttons, as the loop runs over the
    // buttons found.
    const char* keys[] = {c.okKey, "btn_cancel"};
    for (size_t i = 0; i < buttons.size(); ++i) {
      eng::ImageMenuItem* item = buttons[i];
      EXPECT_EQ(static_cast<eng::Sprite*>(item->getNormalImage())->getFrameName(), "tanniu_1.png");
      EXPECT_EQ(static_cast<eng::Sprite*>(item->getSelectedImage())->getFrameName(), "tanniu_3.png");
      eng::Label* caption = UiBuild::CaptionOf(item);
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->getString(), Mng().GetText(keys[i]));
      // Without this, a text missing for the key could match an equally empty caption and pass.
      EXPECT_NE(caption->getString(), "");
      EXPECT_EQ(caption->getFontName(), kFontTitle);
      EXPECT_FLOAT_EQ(caption->getFontSize(), 42);
      EXPECT_EQ(caption->getColor(), (eng::Color3B{255, 255, 102}));
      EXPECT_EQ(caption->getPosition(), eng::Vec2(button.width / 2, button.height / 2 + 3));
    }
    // m_pOKLabel must be the first button's own caption, since other tests read and tap the OK
    // button through it.
    EXPECT_EQ(tip->m_pOKLabel, UiBuild::CaptionOf(buttons[0]));
    if (c.buttons == 1) {
      EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(panelWidth / 2, button.height / 2 + 62));
    } else {
      // The offsets are those of the lower-left corners: 36 and 312 across, 62 up. A button of 200
      // by 80 is therefore centred at (136, 102), and its neighbour at (412, 102).
      EXPECT_EQ(buttons[0]->getPosition(), eng::Vec2(button.width / 2 + 36, button.height / 2 + 62));
      EXPECT_EQ(buttons[1]->getPosition(), eng::Vec2(button.width / 2 + 312, button.height / 2 + 62));
    }
    // Closes the window before the next type, so each round starts with none shown.
    Mng().onHideTipWnd();
    Step();
  }
}

TEST_F(TipWndTest, ANewTipReplacesTheShownOneWithoutItsAction) {
  TipWnd* first = ShowCounting("first");
  ASSERT_NE(first, nullptr);
  // From here on the first window is replaced and its pointer must not be used.
  TipWnd* second = Show(TipWnd::TIP_NOTICE, "second");
  ASSERT_EQ(TipCount(), 1u);
  EXPECT_EQ(FindAll<TipWnd>()[0], second);
  EXPECT_EQ(second->m_pTextLabel->getString(), "second");
  PressOK(second);
  StepFor(0.1f);
  EXPECT_EQ(TipCount(), 0u);
  // Pressing OK on the second window must not reach the actions given to the first. The sum covers
  // both counters at once.
  EXPECT_EQ(m_nOks + m_nCancels, 0) << "the replaced window's actions never run";
}

TEST_F(TipWndTest, HideWithNoWindowDoesNothing) {
  Mng().onHideTipWnd();
  EXPECT_EQ(TipCount(), 0u);
  Show(TipWnd::TIP_NOTICE);
  Mng().onHideTipWnd();
  // The second call finds the window already gone and must leave things as they are.
  Mng().onHideTipWnd();
  EXPECT_EQ(TipCount(), 0u);
  Step();
}

TEST_F(TipWndTest, TouchesOutsideTheButtonsDoNothingAndReachNothingBelow) {
  const eng::Vec2 below = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  // The tap before the window opens proves that the point hits the base button. Without it, the
  // unchanged count later could merely mean a bad point.
  Tap(below);
  ASSERT_EQ(m_nBaseTaps, 1) << "the base button must be reachable";
  TipWnd* tip = ShowCounting();
  ASSERT_NE(tip, nullptr);
  const eng::Rect panel = tip->m_pPanel->getBoundingBox();
  // If the panel covered this point, the first tap below would no longer test the area outside it.
  ASSERT_FALSE(panel.containsPoint(below));
  Tap(below);                                         // outside the panel, on a button below
  Tap({panel.getMidX(), panel.getMaxY() - 20});       // on the panel, off the buttons
  // A button must answer only a touch that began on it, so ending on OK is not enough.
  Touch(eng::TouchPhase::Began, {10, 950});           // dragged from outside onto OK
  Touch(eng::TouchPhase::Moved, Centre(Buttons(tip)[0]));
  Touch(eng::TouchPhase::Ended, Centre(Buttons(tip)[0]));
  EXPECT_EQ(m_nBaseTaps, 1);
  EXPECT_EQ(Mng().m_pTipWnd, tip);
  EXPECT_EQ(TipCount(), 1u);
  EXPECT_EQ(m_nOks + m_nCancels, 0);
}

TEST_F(TipWndTest, AClosedWindowLetsTouchesThroughAgain) {
  const eng::Vec2 below = WorldOf(m_pBaseItem) + eng::Vec2(10, 10);
  PressOK(Show(TipWnd::TIP_NOTICE));
  ASSERT_EQ(TipCount(), 0u);
  // Lets a frame pass after the window has closed before the touch below is tried.
  Step();
  Tap(below);
  EXPECT_EQ(m_nBaseTaps, 1);
}

TEST_F(TipWndTest, APressReleasedOffTheButtonDoesNothing) {
  TipWnd* tip = Show(TipWnd::TIP_NOTICE);
  // The reverse of a drag onto the button: the touch starts on it and is let go elsewhere, which
  // must leave the window open.
  Touch(eng::TouchPhase::Began, Centre(Buttons(tip)[0]));
  Touch(eng::TouchPhase::Moved, {10, 950});
  Touch(eng::TouchPhase::Ended, {10, 950});
  EXPECT_EQ(Mng().m_pTipWnd, tip);
}

TEST_F(TipWndTest, ACancelledTouchOnAButtonWorksIt) {
  TipWnd* tip = ShowCounting();
  ASSERT_NE(tip, nullptr);
  // Worked out beforehand because the window and its buttons are gone once the touch ends.
  const eng::Vec2 cancel = Centre(Buttons(tip)[1]);
  Touch(eng::TouchPhase::Began, cancel);
  EXPECT_TRUE(Buttons(tip)[1]->isSelected());
  // A cancelled touch counts as a release here: it runs the Cancel action and closes the window
  // within the same call, without a step.
  Touch(eng::TouchPhase::Cancelled, cancel);
  EXPECT_EQ(TipCount(), 0u);
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  EXPECT_EQ(m_nCancels, 1);
  EXPECT_EQ(m_nOks, 0);
}

TEST_F(TipWndTest, NoticesOnlyClose) {
  // Type 42 also has a Cancel button, which the part after the loop presses.
  for (int type : {0, 7, 42}) {
    SCOPED_TRACE(type);
    eng::Scene* before = Running();
    PressOK(Show(type));
    EXPECT_EQ(TipCount(), 0u);
    Step();
    EXPECT_EQ(Running(), before);
  }
  eng::Scene* before = Running();
  PressCancel(Show(42));
  Step();
  EXPECT_EQ(TipCount(), 0u);
  EXPECT_EQ(Running(), before);
}

TEST_F(TipWndTest, EachButtonRunsItsOwnActionOnceTheWindowIsGone) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // A value no check accepts, so an action that did not run cannot pass for one that saw no
    // window.
    size_t windowsSeen = 99;
    const auto run = [this, &windowsSeen](int* count) {
      return [this, &windowsSeen, count] {
        // Counts both the windows in the tree and the manager's pointer. 0 therefore means that
        // the window has left the tree and that the pointer was cleared before the action ran.
        windowsSeen = TipCount() + (Mng().m_pTipWnd ? 1 : 0);
        ++*count;
      };
    };
    // The counters belong to the fixture and would carry the OK round's 1 over into the Cancel
    // round.
    m_nOks = m_nCancels = 0;
    TipWnd* tip = Show(TipWnd::TIP_LOGOUT, "message", run(&m_nOks), run(&m_nCancels));
    ok ? PressOK(tip) : PressCancel(tip);
    EXPECT_EQ(m_nOks, ok ? 1 : 0);
    EXPECT_EQ(m_nCancels, ok ? 0 : 1);
    EXPECT_EQ(windowsSeen, 0u);
    Step();
  }
}

TEST_F(TipWndTest, AnActionMayShowTheNextTip) {
  TipWnd* first = Show(TipWnd::TIP_ADD_BAGNUB, "first", [] {
    g_MainApp.m_SceneMng.onShowTipWnd("second", TipWnd::TIP_BAGNUB_NOGOLD);
  });
  PressOK(first);
  // Checked before any step: the first window must be closed before its action runs, or closing it
  // afterwards would take the new one along.
  ASSERT_EQ(TipCount(), 1u);
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_BAGNUB_NOGOLD);
  StepFor(0.35f);
  EXPECT_EQ(tip->m_pTextLabel->getString(), "second");
  Mng().onHideTipWnd();
  Step();
}

// The confirmations below are shown by their callers.

TEST_F(TipWndTest, NoServerLeadsToTheLandingWithTheModelResetUnlessItShows) {
  // The model's reset puts the chosen destination back to 0.
  Mng().m_nSelServer = -1;
  // Any value other than 0 serves as a marker: turning to 0 shows that the model was reset, and
  // keeping it shows that it was not.
  g_PlayerInfo.m_nMoveMapID = 7;
  ASSERT_EQ(g_MainApp.m_SocketMng.ConnectServer(), -1);
  TipWnd* tip = Opened();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_SERVER_NO);
  PressOK(tip);
  Step();
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, 0);

  // With the landing screen current the window only closes.
  g_PlayerInfo.m_nMoveMapID = 7;
  eng::Scene* landing = Running();
  ASSERT_EQ(g_MainApp.m_SocketMng.ConnectServer(), -1);
  PressOK(Opened());
  Step();
  EXPECT_EQ(Running(), landing);
  // The marker is kept, so the reset belongs to the change of screen and not to the press of OK.
  EXPECT_EQ(g_PlayerInfo.m_nMoveMapID, 7);
}

TEST_F(TipWndTest, LeavingRoleCreationAsksFirst) {
  for (const bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // Each round begins from the base screen, since the previous one ended on either role creation
    // or the landing screen.
    RunBaseScreen();
    Director()->replaceScene(RegRoleScene::scene());
    Step();
    RegRoleScene* screen = Mng().m_pRegRoleScene;
    ASSERT_NE(screen, nullptr);
    screen->onBack(nullptr);
    TipWnd* tip = Opened();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getType(), TipWnd::TIP_REGROLE_BACK);
    ok ? PressOK(tip) : PressCancel(tip);
    Step();
    // Exactly one of the two screens may be present afterwards: OK leads to the landing, Cancel
    // stays on role creation.
    EXPECT_EQ(Mng().m_pLandingScene != nullptr, ok);
    EXPECT_EQ(Mng().m_pRegRoleScene != nullptr, !ok);
  }
}

TEST_F(TipWndTest, TooLittleGoldForMoreBagSpaceLeadsToTheShopsGoldPage) {
  Director()->replaceScene(BagScene::scene());
  Step();
  ASSERT_NE(Mng().m_pBagScene, nullptr);
  // Too little for the purchase, so OK on the question must raise the second tip instead of
  // sending a request.
  g_PlayerInfo.m_Attr.m_nGold = 499;
  Mng().m_pBagScene->onAddBagNubBtn(nullptr);
  TipWnd* ask = Opened();
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->getType(), TipWnd::TIP_ADD_BAGNUB);
  PressOK(ask);
  ASSERT_EQ(TipCount(), 1u) << "the question is gone before the next tip";
  TipWnd* tip = Opened();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_BAGNUB_NOGOLD);
  EXPECT_EQ(tip->m_pTextLabel->getString(), Mng().GetText("tip_addbagnub_nogold"));
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr) << "nothing is asked of the server";
  PressCancel(tip);
  Step();
  EXPECT_NE(Mng().m_pBagScene, nullptr) << "Cancel stays";

  Mng().m_pBagScene->onAddBagNubBtn(nullptr);
  // Two windows in a row: the first OK answers the question, the second accepts the way to the
  // shop. Each press fetches the window that is current at that moment.
  PressOK(Opened());
  PressOK(Opened());
  Step();
  ShopScene* shop = Mng().m_pShopScene;
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->m_nShowType, 2);

  // Called again while the shop shows: the same shop turns to the page.
  shop->ShowType(0);
  ShopScene::ShowGoldPage();
  Step();
  // Turning the shop away from its gold page first makes the second call's effect visible. The
  // unchanged pointer shows that no new shop was built.
  EXPECT_EQ(Mng().m_pShopScene, shop);
  EXPECT_EQ(shop->m_nShowType, 2);
}

TEST_F(TipWndTest, CancellingARequestsQuestionSendsNothing) {
  Director()->replaceScene(ReviveScene::scene());
  Step();
  ASSERT_NE(Mng().m_pReviveScene, nullptr);
  Mng().m_pReviveScene->onDead(nullptr);
  TipWnd* tip = Opened();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_DEAD_FOREVER);
  PressCancel(tip);
  // The loading layer is the sign of a request here: absent after Cancel, present after OK. The
  // revive screen survives the Cancel, so the same question can be asked again.
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  Mng().m_pReviveScene->onDead(nullptr);
  PressOK(Opened());
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  Mng().onHideLoading();
  Step();
}

TEST_F(TipWndTest, DroppingAnItemChecksTheStoredSlot) {
  // Every call opens a new window and confirms it, so DelConfirmed runs afresh against whatever
  // the model holds by then.
  const auto drop = [this] { PressOK(Show(TipWnd::TIP_ITEM_DEL, "drop?", BagList::DelConfirmed)); };
  // An index below the range must be reported through the assertion box and send nothing.
  g_PlayerInfo.m_nDelBagIndex = -1;
  drop();
  ASSERT_EQ(m_pBox->shown().size(), 1u);
  EXPECT_EQ(m_pBox->shown()[0].title, "Assert error");
  // rfind with position 0 tests for a prefix, so the line number that follows in the text can
  // change freely.
  EXPECT_EQ(m_pBox->shown()[0].text.rfind("screens/inventory/BagList function:DelConfirmed line:", 0), 0u);
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);

  // An index past the other end of the range adds a second box to the first.
  g_PlayerInfo.m_nDelBagIndex = 150;
  drop();
  EXPECT_EQ(m_pBox->shown().size(), 2u);

  // An empty slot has nothing to drop.
  g_PlayerInfo.m_nDelBagIndex = 3;
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nItemID = -1;
  drop();
  // An empty slot is an ordinary case and not an error. The final count of 2 confirms that no box
  // was added.
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);

  // The slot now holds another item than the one confirmed: nothing is sent.
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nItemID = 12;
  g_PlayerInfo.m_BagInfo.m_BagItem[3].m_nCount = 1;
  g_PlayerInfo.m_nDelItemID = 13;
  g_PlayerInfo.m_nDelEquipID = -1;
  drop();
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  // The item number agrees again, but the equipment record does not: both must match what was
  // confirmed.
  g_PlayerInfo.m_nDelItemID = 12;
  g_PlayerInfo.m_nDelEquipID = 4;
  drop();
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr) << "same item, another record";

  g_PlayerInfo.m_nDelEquipID = -1;
  drop();
  // With slot, item and record all in agreement the request goes out. The earlier refusals were
  // therefore due to the mismatches.
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  EXPECT_EQ(m_pBox->shown().size(), 2u);
  Mng().onHideLoading();
  Step();
}

TEST_F(TipWndTest, AWindowThatLeftWithItsSceneLeavesNoPointer) {
  TipWnd* tip = Show(TipWnd::TIP_NOTICE);
  ASSERT_NE(tip, nullptr);
  RunBaseScreen();
  // The window went with its scene and not through onHideTipWnd, so the manager's pointer must be
  // cleared on that path too. The next Show would otherwise start from a dead window.
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  Show(TipWnd::TIP_NOTICE);
  EXPECT_EQ(TipCount(), 1u);
  Mng().onHideTipWnd();
  Step();
}

}  // namespace
}  // namespace screentest
