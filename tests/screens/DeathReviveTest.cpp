// The death and revival screens: what the death screen tells, the revival
// price by the count of revivals, the client's own gold test, the server's
// revival answers, and death for good through to role creation.
#include "engine/Menu.h"
#include "engine/Services.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/game/DeadScene.h"
#include "screens/game/ReviveScene.h"
#include "screens/social/ShopScene.h"
#include "tests/screens/MainScreenFixture.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// SetUp leaves a dead player with a known time and killer, and each test shows a screen over that
// state. The tests that expect requests connect by themselves.
class DeathReviveTest : public GameScreenTest {
 protected:
  void SetUp() override {
    GameScreenTest::SetUp();
    // The base SetUp can fail fatally and still return here, so the model is touched only after
    // this check.
    if (HasFatalFailure()) return;
    SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
    a.m_nState = 1;
    a.m_nHP = 0;
    a.m_DeadTime.m_nType = 2;
    // Date and time are packed as decimal digits: 20261225 must be shown as 2026-12-25, and 90530
    // as 09:05:30. The hour's leading zero is lost in the number, so the screen has to pad it
    // again.
    a.m_DeadTime.m_Date.m_nDate = 20261225;
    a.m_DeadTime.m_Date.m_nTime = 90530;
    std::snprintf(a.m_DeadTime.m_szName, sizeof a.m_DeadTime.m_szName, "Grey Wolf");
  }

  // The slot is passed by reference and read only after the step, so what comes back is the newly
  // built screen and not whatever the slot held at the call.
  template <class T>
  T* Show(const ScreenRef<T>& slot) {
    Director()->replaceScene(T::scene());
    Step();
    return slot;
  }
  ReviveScene* ShowRevive() { return Show(Mng().m_pReviveScene); }
  void Press(eng::Node* item) {
    ASSERT_NE(item, nullptr);
    m_Engine.tapNode(item);
    Step(2);
  }
  // Finds a button by its caption, skipping items that have none. It returns null when no caption
  // matches, which Press() then reports.
  eng::ImageMenuItem* Button(const char* key) {
    for (auto* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* caption = UiBuild::CaptionOf(item); caption && caption->getString() == Text(key)) return item;
    return nullptr;
  }
  void PressTipOK() {
    TipWnd* tip = Mng().m_pTipWnd;
    ASSERT_NE(tip, nullptr);
    StepFor(0.5f);  // its entrance
    // The label lies inside the button, so its parent is what gets tapped. The tip is thus closed
    // the way a player does it.
    Press(tip->m_pOKLabel->getParent());
  }
  std::string TipText() {
    TipWnd* tip = Mng().m_pTipWnd;
    return tip && tip->m_pTextLabel ? tip->m_pTextLabel->getString() : "<no tip>";
  }
};

TEST_F(DeathReviveTest, TheDeathScreenTellsWhenHowAndByWhom) {
  // 0 and 2 lie on either side of the rule for lost items: only a kind above 0 shows that text.
  for (int kind : {0, 2}) {
    SCOPED_TRACE(kind);
    g_PlayerInfo.m_Attr.m_DeadTime.m_nType = kind;
    ASSERT_NE(Show(Mng().m_pDeadScene), nullptr);
    EXPECT_NE(ShownLabel(Text("text_dead")), nullptr);
    const eng::Label* date = ShownLabel("2026-12-25");
    const eng::Label* time = ShownLabel("09:05:30");
    ASSERT_NE(date, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(date->getPositionX(), 310);  // right edge 10 left of the middle
    EXPECT_FLOAT_EQ(date->getAnchorPoint().x, 1);
    EXPECT_FLOAT_EQ(time->getPositionX(), 330);
    EXPECT_NE(ShownLabel("Grey Wolf"), nullptr);
    EXPECT_NE(ShownLabel(Text("text_dead_because")), nullptr);
    EXPECT_EQ(ShownLabel(Text("text_dead_item")) != nullptr, kind > 0) << "lost items only for a kind above 0";
    EXPECT_NE(m_Engine.findSprite("r_3.PNG"), nullptr);
    m_Engine.backKey();
    Step();
    EXPECT_NE(Mng().m_pDeadScene, nullptr) << "no back key";
    Press(Button("btn_no_dead"));
    EXPECT_EQ(Mng().m_pDeadScene, nullptr);
    ASSERT_NE(Mng().m_pReviveScene, nullptr);
    RunBaseScreen();
  }
}

TEST_F(DeathReviveTest, TheDeathAndRevivalScreensAreSaid) {
  auto speech = std::make_shared<eng::RecordingSpeech>();
  eng::Services::setSpeech(speech);
  ASSERT_NE(Show(Mng().m_pDeadScene), nullptr);
  // The screen shows date and time as two labels, but speech joins them into one line, and it also
  // joins each heading with its value. The line about lost items is expected because SetUp uses
  // kind 2.
  const std::vector<std::string> death = {Text("text_dead"), Text("text_dead_time"), "2026-12-25 09:05:30",
                                          std::string(Text("text_dead_type")) + " " + Text("text_dead_because"),
                                          std::string(Text("text_dead_kill")) + " Grey Wolf", Text("text_dead_item")};
  EXPECT_EQ(speech->lines(), death) << "when, how and by whom, in reading order";
  // Cleared so that the revival screen's lines can be counted from index 0.
  speech->clear();
  ASSERT_NE(ShowRevive(), nullptr);
  // Only the first three lines are fixed here; the screen may say more after them.
  ASSERT_GE(speech->lines().size(), 3u);
  EXPECT_EQ(speech->lines()[0], Text("text_live"));
  EXPECT_EQ(speech->lines()[1], Text("text_live_desc"));
  EXPECT_NE(speech->lines()[2].find(Text("text_live_gold")), std::string::npos) << "the price";
}

TEST_F(DeathReviveTest, ThePriceGrowsWithEachRevivalUpToTheLimit) {
  Connect();
  // Two prices run side by side. The shown one doubles from 10 up to 2560 at count 8 and stays
  // there. The charged one is 10 times the count plus one and at least 10, so count 3 shows 80 but
  // charges 40, and count -1 still charges 10.
  struct Case {
    int count;
    int shownNumber;   // the revival the screen names
    int shownPrice;    // the table's price
    uint32_t asked;    // the client's own gold test and charge
  } cases[] = {{0, 1, 10, 10}, {1, 2, 20, 20}, {3, 4, 80, 40}, {8, 9, 2560, 90},
               {12, 13, 2560, 130}, {19, 20, 2560, 200}, {20, 21, 0, 210}, {-1, 0, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
    a.m_nReviveCount = c.count;
    // The revival in the previous case set the state to 0, so the player has to be made dead
    // again.
    a.m_nState = 1;
    ReviveScene* screen = ShowRevive();
    ASSERT_NE(screen, nullptr);
    char price[256];
    std::snprintf(price, sizeof price, "%s %d %s\r\n%s %d %s", Text("text_live_you").c_str(), c.shownNumber,
                  Text("text_live_nub").c_str(), Text("text_live_gold").c_str(), c.shownPrice,
                  Text("text_gold").c_str());
    // From here on the price text gives way to a refusal and the revive button is hidden, but
    // buying gold and dying for good stay on offer.
    const bool limited = c.count >= 20;  // the button shows at 19 revivals, not at 20
    EXPECT_EQ(screen->m_pPriceLabel->getString(), limited ? Text("text_resive_no") : std::string(price));
    EXPECT_EQ(Shown(screen->m_pReviveItem), !limited);
    EXPECT_NE(Button("btn_buy_gold"), nullptr);
    EXPECT_NE(Button("btn_dead"), nullptr);
    if (!limited) {
      // One gold short: refused here, nothing sent.
      a.m_nGold = c.asked - 1;
      Press(screen->m_pReviveItem);
      EXPECT_EQ(TipText(), Text("tip_revive_gold_no"));
      EXPECT_TRUE(NoRequest());
      Mng().onHideTipWnd();
      // Enough: asked for, and the accepted revival charges the client's own price.
      a.m_nGold = c.asked + 5;
      Press(screen->m_pReviveItem);
      ASSERT_EQ(NextRequest(), MSG_CTOS_Revive);
      Deliver(Body(MSG_STOC_Revive_Result, {1}));
      EXPECT_EQ(a.m_nState, 0);
      EXPECT_EQ(a.m_nGold, 5u);
      // The player comes back with 120 hit points, having started from 0 in SetUp.
      EXPECT_EQ(a.m_nHP, 120);
      EXPECT_EQ(a.m_nReviveCount, c.count + 1);
      EXPECT_NE(Mng().m_pMainScene, nullptr);
    }
    RunBaseScreen();
  }
}

TEST_F(DeathReviveTest, OnlyAPositiveAnswerRevives) {
  Connect();
  // Any positive result revives. Of the others only -1 brings a tip; 0 and -2 leave the player
  // dead on the same screen without a word.
  struct Case {
    int result;
    bool tip, revived;
  } cases[] = {{1, false, true}, {2, false, true}, {-1, true, false}, {0, false, false}, {-2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
    a.m_nState = 1;
    a.m_nReviveCount = 0;
    // At a count of 0 the price is 10, so 90 is left after a revival. The untouched 100 after a
    // refusal shows that gold is taken on the answer and not on the request.
    a.m_nGold = 100;
    ReviveScene* screen = ShowRevive();
    ASSERT_NE(screen, nullptr);
    Press(screen->m_pReviveItem);
    ASSERT_EQ(NextRequest(), MSG_CTOS_Revive);
    Deliver(Body(MSG_STOC_Revive_Result, {c.result}));
    // The loading layer must go for every result, also for those that change nothing else.
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
    EXPECT_EQ(Mng().m_pTipWnd.get() != nullptr, c.tip);
    EXPECT_EQ(a.m_nState, c.revived ? 0 : 1);
    EXPECT_EQ(a.m_nGold, c.revived ? 90u : 100u);
    EXPECT_EQ(Mng().m_pMainScene != nullptr, c.revived);
    EXPECT_EQ(Mng().m_pReviveScene != nullptr, !c.revived);
    Mng().onHideTipWnd();
    RunBaseScreen();
  }
}

TEST_F(DeathReviveTest, DyingForGoodAsksFirstThenOpensRoleCreation) {
  Connect();
  // Gives the old role a log entry, so that its removal at the end can be seen.
  g_PlayerInfo.AddChat(2, 1, "killed");
  ReviveScene* screen = ShowRevive();
  ASSERT_NE(screen, nullptr);
  Press(Button("btn_dead"));
  ASSERT_EQ(TipText(), Text("tip_dead_forever"));
  EXPECT_TRUE(NoRequest()) << "only the tip window's OK sends";
  PressTipOK();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Player_Dead_Forever);
  // A 0 is a refusal: the revival screen stays, and the same question can be asked and confirmed
  // again.
  Deliver(Body(MSG_STOC_Player_Dead_Forever, {0}));
  EXPECT_EQ(TipText(), Text("tip_server_error"));
  EXPECT_NE(Mng().m_pReviveScene, nullptr);
  // The error tip is taken down so that PressTipOK() below confirms the new question and not the
  // old message.
  Mng().onHideTipWnd();
  Press(Button("btn_dead"));
  PressTipOK();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Player_Dead_Forever);
  Deliver(Body(MSG_STOC_Player_Dead_Forever, {1}));
  EXPECT_NE(Mng().m_pRegRoleScene, nullptr);
  EXPECT_EQ(Mng().m_pReviveScene, nullptr);
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[0].m_szText, "") << "the old role's log is gone";
  RunBaseScreen();
}

TEST_F(DeathReviveTest, BuyGoldOpensTheShop) {
  // No connection is made in this test, so the shop has to open without one.
  ASSERT_NE(ShowRevive(), nullptr);
  Press(Button("btn_buy_gold"));
  EXPECT_NE(Mng().m_pShopScene, nullptr);
  RunBaseScreen();
}

}  // namespace
}  // namespace screentest
