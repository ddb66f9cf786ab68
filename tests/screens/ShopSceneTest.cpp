// The shop: its three pages and their rows, buying for gold and the refusals,
// gold packages paid through the desktop's payment simulator (approving,
// declining, never answering; a second tap while paying; a payment seen
// through while the session is down and sent after the next login), the
// daily free gold, the way in from the bag's not-enough-gold tip, and the
// buttons to the gift codes and back.
#include "tests/screens/MainScreenFixture.h"

#include <map>

#include "desktop/HostServices.h"
#include "desktop/PaymentSimulator.h"
#include "screens/social/InApp.h"
#include "screens/social/LiBaoScene.h"
#include "screens/social/ShopList.h"
#include "screens/social/ShopScene.h"
#include "widgets/TipLayer.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Runs the real shop scene in the headless engine and checks what it shows, sends and stores. A
// test opens the shop, presses tabs or buy buttons, reads the outgoing request, and plays the
// server by delivering an answer; tips, labels and the globals g_MainApp and g_PlayerInfo then
// show the effect. Purchases that reach the server need Connect first, and package payments need
// UsePayment before the buy. Payment time is the fixture's own clock, which moves only in Advance,
// so a plain Step lets frames pass without bringing the simulated host nearer to its answer.
class ShopSceneTest : public GameScreenTest {
 protected:
  // The simulator's clock reads this fixture, so the host services are unregistered before the
  // fixture goes. The flag and the chosen package are globals and would otherwise carry a payment
  // into the next test.
  void TearDown() override {
    desk::unregisterHostServices();
    g_MainApp.m_nPayFlag = InApp::kNoPayment;
    g_MainApp.m_nBuyShop = -1;
    GameScreenTest::TearDown();
  }
  // The desktop's simulator on a clock this test moves with the frames.
  void UsePayment(desk::PaymentMode mode) {
    // The lambda captures this and reads m_fClock at the time of the call, so later changes to the
    // clock reach the simulator.
    m_pPayment = std::make_shared<desk::PaymentSimulator>(mode, [this] { return m_fClock; });
    desk::registerHostServices(m_pPayment, "test-device");
  }
  // Runs whole frames until at least the given time has passed. The clock moves before Step, so a
  // poll made in that frame already sees the new time.
  void Advance(float seconds) {
    for (float t = 0; t < seconds; t += eng::test::HeadlessEngine::kDt) {
      m_fClock += eng::test::HeadlessEngine::kDt;
      Step();
    }
  }
  // Page 0 is what the scene opens with, so only other pages need ShowType; it runs before the
  // first frame. The result comes from the manager and may be null, which callers assert on.
  ShopScene* Open(int page = 0) {
    Director()->replaceScene(ShopScene::scene());
    if (page) Mng().m_pShopScene->ShowType(page);
    Step();
    return Mng().m_pShopScene;
  }
  void Press(eng::Node* node) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_NE(node, nullptr);
    m_Engine.tapNode(node);
    Step();
  }
  // Presses a row's buy button the way its list's menu does.
  static void Buy(SShop* row) {
    ASSERT_NE(row, nullptr);
    // No touch position is involved and no frame is stepped here, so checks right after a Buy see
    // what the callback did at once.
    row->m_pBuy->activate();
  }
  // The index is a slot of the list, not an offer number. The pages share these slots, so the same
  // row can hold an offer now and a gold package after a tab press.
  static SShop* Row(ShopScene* s, int i) { return s->m_pShopList->m_Shop.At(static_cast<size_t>(i)); }
  // A slot counts only when its flag and its background agree that it is shown; empty slots are
  // skipped.
  static int ShownRows(ShopScene* s) {
    int n = 0;
    for (int i = 0; i < ShopList::kMaxRows; ++i)
      if (SShop* row = Row(s, i); row && row->m_bShow && row->m_pBK && row->m_pBK->isVisible()) ++n;
    return n;
  }
  // Counts straight from the table, independently of the list, so it can serve as the expected
  // value for ShownRows. It also counts offers whose item is missing, which the list leaves out.
  static int PageRows(int page) {
    const ShopDataLib& t = g_MainApp.m_LibMngData.m_ShopDataLib;
    int n = 0;
    for (int i = 0; i < t.m_nShopCount; ++i) n += t.m_ShopData[static_cast<size_t>(i)].m_nPage == page;
    return n;
  }
  std::string TipText() {
    TipWnd* tip = Mng().m_pTipWnd;
    // The placeholder makes a missing tip fail the comparison with a readable text instead of a
    // null access.
    return tip ? tip->m_pTextLabel->getString() : "<no tip>";
  }
  int TipType() {
    TipWnd* tip = Mng().m_pTipWnd;
    return tip ? tip->getType() : -1;
  }
  // Log lines add up over a test, so callers compare two counts instead of using one.
  size_t PollLines() const {
    size_t n = 0;
    for (const std::string& line : m_Engine.logLines()) n += line.find("getWpayFlag") != std::string::npos;
    return n;
  }
  // The request for a package's gold, once the host reported it paid.
  void ExpectBuyGold(const std::string& product) {
    ASSERT_EQ(NextRequest(), MSG_CTOS_Buy_Gold);
    // The body is the length followed by the characters: "wpay.gold520" goes out as the number 12
    // and then its 12 bytes.
    EXPECT_EQ(m_LastRequest, lwtest::Body(MSG_CTOS_Buy_Gold).I(static_cast<int>(product.size())).T(product).b);
  }

  std::shared_ptr<desk::PaymentSimulator> m_pPayment;
  // In seconds, starting from 0 for each test, since the test framework builds a new fixture
  // object every time.
  double m_fClock = 0;
};

TEST_F(ShopSceneTest, EachPageListsItsRowsFromTheTop) {
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  const int items = PageRows(0);
  // More than three rows are needed so that the gold page, with its three, has leftover slots to
  // hide.
  ASSERT_GT(items, 3);
  EXPECT_EQ(ShownRows(s), items);
  // Rows are 262 apart going down: 464, 202, -60 and so on.
  for (int i = 0; i < items; ++i) EXPECT_EQ(Row(s, i)->m_pBK->getPosition(), eng::Vec2(0, 464 - 262 * i));
  EXPECT_EQ(s->m_pScrollView->getContentSize().height, 262 * items);
  EXPECT_FALSE(s->m_pTab[0]->isEnabled());
  // Table entry 0 is compared with row 0, which holds only while that entry belongs to page 0.
  const SShopLib& first = g_MainApp.m_LibMngData.m_ShopDataLib.m_ShopData[0];
  EXPECT_EQ(Row(s, 0)->m_pName->getString(), g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(first.m_nItemID));
  EXPECT_EQ(Row(s, 0)->m_pPrice->getString(),
            Text("text_sale") + " " + std::to_string(first.m_nPrice) + " " + Text("text_gold"));

  Press(s->m_pTab[2]);
  EXPECT_EQ(ShownRows(s), 3);
  EXPECT_EQ(s->m_pScrollView->getContentSize().height, 786);
  for (int i = 0; i < 3; ++i) {
    SShop* row = Row(s, i);
    EXPECT_EQ(row->m_pBK->getPositionY(), 464 - 262 * i);
    EXPECT_EQ(row->m_nPackage, i);
    ASSERT_NE(row->m_pGoldIcon, nullptr);
    EXPECT_EQ(row->m_pGoldIcon->getFrameName(), "jinbi_" + std::to_string(i) + ".png");
    // The name starts 20 to the right of the coins, which start at 16: coins 100 wide would put it
    // at 136.
    EXPECT_EQ(row->m_pName->getPositionX(), 16 + row->m_pGoldIcon->getContentSize().width + 20);
  }
  EXPECT_EQ(Row(s, 1)->m_pPrice->getString(), Text("text_sale") + " 20 rmb");
  EXPECT_EQ(Row(s, 0)->m_pName->getString(), Text("android_shop_01"));

  // Going from packages to offers and back shows that the reused slots undo the shift for the
  // coins and then apply it again.
  Press(s->m_pTab[1]);
  EXPECT_EQ(ShownRows(s), PageRows(1));
  EXPECT_FALSE(Row(s, 0)->m_pGoldIcon->isVisible()) << "a table row hides the coins";
  EXPECT_EQ(Row(s, 0)->m_pName->getPositionX(), 16);
  Press(s->m_pTab[2]);
  for (int i = 0; i < 3; ++i) {
    const eng::Label* desc = Row(s, i)->m_pDesc;
    EXPECT_EQ(desc->getPositionX(), 16 + Row(s, i)->m_pGoldIcon->getContentSize().width + 20);
    EXPECT_LE(desc->getPositionX() + desc->getBoxSize().width, 616) << "a description beside the coins ends in the row";
  }
  // Offset 0 is the top of the list; dragging upwards makes it positive.
  EXPECT_EQ(s->m_pScrollView->getContentOffset(), eng::Vec2(0, 0));
}

TEST_F(ShopSceneTest, KeysStartOnTheFirstOfferAndSayWhatEachButtonBuys) {
  auto speech = std::make_shared<eng::RecordingSpeech>();
  eng::Services::setSpeech(speech);
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  // Reads the labels when called, so after a page change the same index gives the package's words.
  const auto said = [&](int i) {
    const SShop* row = Row(s, i);
    return row->m_pName->getString() + " " + row->m_pDesc->getString() + " " + row->m_pPrice->getString() + " " +
           Text("btn_buy");
  };
  NavKey(eng::NavKey::Tab);
  EXPECT_EQ(Focused(), Row(s, 0)->m_pBuy);
  NavKey(eng::NavKey::Down);
  ASSERT_EQ(Focused(), Row(s, 1)->m_pBuy);
  EXPECT_EQ(speech->lines().back(), said(1));
  // The gold page: the same buttons, now on the packages.
  Press(s->m_pTab[2]);
  // The focus was on row 1 before the page changed; Up reaching row 0 shows that it stayed on its
  // slot.
  NavKey(eng::NavKey::Up);
  ASSERT_EQ(Focused(), Row(s, 0)->m_pBuy);
  EXPECT_EQ(speech->lines().back(), said(0));
  EXPECT_NE(said(0).find("rmb"), std::string::npos);
}

TEST_F(ShopSceneTest, BuyingForGoldSendsTheOfferOrRefusesAtOnce) {
  Connect();
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  const SShopLib& offer = *Row(s, 0)->m_pShop;
  // One gold short of the price. The offer must cost at least 1, because 0 - 1 would wrap to the
  // largest unsigned value and count as plenty.
  g_PlayerInfo.m_Attr.m_nGold = static_cast<uint32_t>(offer.m_nPrice) - 1;
  Buy(Row(s, 0));
  EXPECT_EQ(TipText(), Text("tip_shop_buy_gold_no"));
  // The refusal is made on the client, without asking the server.
  EXPECT_TRUE(NoRequest());
  // The old tip is removed so that a later TipText cannot read it by mistake.
  Mng().onHideTipWnd();

  g_PlayerInfo.m_Attr.m_nGold = static_cast<uint32_t>(offer.m_nPrice);
  Buy(Row(s, 0));
  ASSERT_EQ(NextRequest(), MSG_CTOS_Buy_Shop) << "exactly the price is enough";
  EXPECT_EQ(RequestInt(0), offer.m_nShopID);
  EXPECT_NE(Mng().m_pLoadingLayer.get(), nullptr);
  Deliver(lwtest::Body(MSG_STOC_Player_Gold).I(0).I(777).b);
  EXPECT_EQ(s->m_pGoldLabel->getString(), "777") << "any gold message redraws the label";
  // The new gold total arrives before the purchase result, both in one delivery; the label must
  // end at 0 while the tip reports success.
  Deliver({lwtest::Body(MSG_STOC_Player_Gold).I(0).I(0).b, lwtest::Body(MSG_STOC_Buy_Shop_Result).I(1).b});
  EXPECT_EQ(TipText(), Text("tip_buy_shop_suc"));
  EXPECT_EQ(s->m_pGoldLabel->getString(), "0");
  EXPECT_EQ(s->m_pGoldLabel->getPositionY(), 890);
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);

  struct Case {
    int result;
    std::string tip;
  } cases[] = {{-1, Text("tip_shop_buy_gold_no")}, {-2, Text("tip_bag_full_buy_shop")}};
  for (const Case& c : cases) {
    Mng().onHideTipWnd();
    // No purchase is waiting here: the tip depends on the result code alone.
    Deliver(lwtest::Body(MSG_STOC_Buy_Shop_Result).I(c.result).b);
    EXPECT_EQ(TipText(), c.tip) << c.result;
  }
}

TEST_F(ShopSceneTest, DraggingTheListBuysNothing) {
  Connect();
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  const eng::Vec2 button = eng::test::HeadlessEngine::worldCentre(Row(s, 0)->m_pBuy);
  m_Engine.touchDown(button);
  // Ten moves of 8 points carry the finger 80 points up from the button's centre, far enough to be
  // a drag and not a tap.
  for (int k = 1; k <= 10; ++k) m_Engine.touchMove({button.x, button.y + 8.f * k});
  m_Engine.touchUp({button.x, button.y + 80});
  EXPECT_TRUE(NoRequest());
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
  EXPECT_EQ(Mng().m_pTipWnd.get(), nullptr);
  StepFor(1);
  // Read a second after the release, so the list must stay scrolled and not spring back.
  EXPECT_GT(s->m_pScrollView->getContentOffset().y, 0) << "the list scrolled instead";
  m_Engine.tapNode(Row(s, 1)->m_pBuy);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Buy_Shop) << "a tap still buys";
  EXPECT_EQ(RequestInt(0), Row(s, 1)->m_pShop->m_nShopID);
}

TEST_F(ShopSceneTest, AnApprovedPaymentIsCreditedOnce) {
  Connect();
  UsePayment(desk::PaymentMode::Approve);
  ShopScene* s = Open(2);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->m_pTab[2]->isEnabled()) << "opened on the gold page";
  Buy(Row(s, 1));
  // The chosen package and the flag value 0, a payment under way, are set by the tap itself,
  // before any frame runs.
  EXPECT_EQ(g_MainApp.m_nBuyShop, 1);
  EXPECT_EQ(g_MainApp.m_nPayFlag, 0);
  Advance(0.6f);
  EXPECT_TRUE(NoRequest()) << "still paying";
  Advance(1.0f);  // the host answers a second after the start, the next poll sees it
  ExpectBuyGold("wpay.gold520");
  EXPECT_EQ(g_MainApp.m_nPayFlag, InApp::kNoPayment);
  // Long enough for about three more polls at one every half second; the cleared flag must keep
  // them from sending the gold request again.
  Advance(1.5f);
  EXPECT_TRUE(NoRequest()) << "sent once, though the host keeps saying paid";

  // The result code comes first, then the player's new gold total, not the amount added.
  Deliver(lwtest::Body(MSG_STOC_Buy_Gold_Result).I(1).I(1754).b);
  EXPECT_EQ(TipText(), Text("tip_buy_gold_suc"));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 1754u);
  EXPECT_EQ(s->m_pGoldLabel->getString(), "1754");
  Mng().onHideTipWnd();
  // A refused credit after the money went must say so.
  Deliver(lwtest::Body(MSG_STOC_Buy_Gold_Result).I(0).I(0).b);
  EXPECT_EQ(TipText(), Text("tip_iap_error") + "0");
  // The refusal carries a total of 0, which must not overwrite the player's gold.
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 1754u);
}

TEST_F(ShopSceneTest, ADeclinedPaymentEndsQuietly) {
  Connect();
  UsePayment(desk::PaymentMode::Decline);
  ShopScene* s = Open(2);
  ASSERT_NE(s, nullptr);
  Buy(Row(s, 2));
  Advance(1.6f);
  EXPECT_EQ(g_MainApp.m_nPayFlag, InApp::kNoPayment);
  EXPECT_TRUE(NoRequest());
  EXPECT_EQ(Mng().m_pTipWnd.get(), nullptr);
  Buy(Row(s, 0));
  // The index was 2 from the declined payment, so 0 proves that the second tap was accepted.
  EXPECT_EQ(g_MainApp.m_nBuyShop, 0) << "a new payment may start";
}

TEST_F(ShopSceneTest, AHostThatNeverAnswersKeepsThePaymentOpenAndBlocksASecond) {
  Connect();
  UsePayment(desk::PaymentMode::Pending);
  ShopScene* s = Open(2);
  ASSERT_NE(s, nullptr);
  Buy(Row(s, 0));
  eng::SetVerboseLog(true);  // each poll is traced only then
  const size_t before = PollLines();
  Advance(3.1f);
  // Polling every 0.5 s gives about six polls in 3.1 s; asking for five leaves room for where the
  // first one falls.
  EXPECT_GE(PollLines() - before, 5u) << "asked every half second";
  EXPECT_EQ(g_MainApp.m_nPayFlag, 0);
  Buy(Row(s, 2));
  // Still the first package: accepting the second tap would have made this 2.
  EXPECT_EQ(g_MainApp.m_nBuyShop, 0) << "the second tap starts nothing";
  EXPECT_TRUE(m_Engine.logged("still under way"));
  std::vector<TipLayer*> toasts = FindAll<TipLayer>();
  ASSERT_EQ(toasts.size(), 1u) << "the player is told";
  std::vector<eng::Label*> said = FindAll<eng::Label>(toasts[0]);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0]->getString(), Text("tip_iap_busy"));
  EXPECT_TRUE(NoRequest());
}

TEST_F(ShopSceneTest, APaymentSeenWhileOfflineIsSentAfterTheNextLogin) {
  Connect();
  UsePayment(desk::PaymentMode::Approve);
  ShopScene* s = Open(2);
  ASSERT_NE(s, nullptr);
  Buy(Row(s, 0));
  // Only the connection is dropped. The scene stays open and its frames go on, so it learns of the
  // payment with no session to report it to.
  g_MainApp.m_SocketMng.ReleaseEx();  // the session is gone; the shop still polls
  m_Peer.CloseClient();
  Advance(1.6f);
  EXPECT_EQ(g_MainApp.m_nPayFlag, InApp::kPaid) << "kept until it can be told";
  EXPECT_TRUE(m_Engine.logged("sent after the next login"));

  // The shop is left before the new login. The paid flag lives in g_MainApp, so it outlasts the
  // scene.
  RunBaseScreen();
  Connect();
  EXPECT_TRUE(NoRequest()) << "nothing before the shop polls again";
  ASSERT_NE(Open(), nullptr);
  Advance(0.6f);
  // This is package 0's product, so the choice made before the connection was lost is still known.
  ExpectBuyGold("wpay.gold1030");
  EXPECT_EQ(g_MainApp.m_nPayFlag, InApp::kNoPayment);
  Advance(1.1f);
  EXPECT_TRUE(NoRequest());
}

TEST_F(ShopSceneTest, FreeGoldButtonFollowsTheClaims) {
  Connect();
  // The field holds the claims left today: 0 turns the button off, and each successful answer
  // below takes one away, from 2 to 1 to 0.
  g_PlayerInfo.m_Attr.m_nGetGoldOneDay = 0;
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_pGetGoldLabel->getString(), Text("btn_get_gold_already"));
  EXPECT_FALSE(s->m_pGetGoldItem->isEnabled());
  RunBaseScreen();

  g_PlayerInfo.m_Attr.m_nGetGoldOneDay = 2;
  s = Open();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_pGetGoldLabel->getString(), Text("btn_get_gold_free"));
  ASSERT_TRUE(s->m_pGetGoldItem->isEnabled());
  EXPECT_FLOAT_EQ(s->m_pGetGoldItem->getScaleX(), 0.6f);
  Press(s->m_pGetGoldItem);
  EXPECT_EQ(TipType(), TipWnd::TIP_GOLD_ONEDAY);
  EXPECT_EQ(TipText(), Text("tip_get_gold_oneday"));
  // The tap only opened a question; the request goes out once its OK is pressed.
  Mng().m_pTipWnd->onOK(nullptr);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Get_Gold_OneDay);
  Deliver(lwtest::Body(MSG_STOC_Get_Gold_OneDay).I(1).I(1284).b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGetGoldOneDay, 1);
  EXPECT_EQ(s->m_pGoldLabel->getString(), "1284");
  EXPECT_TRUE(s->m_pGetGoldItem->isEnabled());
  // A second success without a second tap: the answer alone uses up the last claim and must
  // disable the button.
  Deliver(lwtest::Body(MSG_STOC_Get_Gold_OneDay).I(1).I(1334).b);
  EXPECT_EQ(s->m_pGetGoldLabel->getString(), Text("btn_get_gold_already"));
  EXPECT_FALSE(s->m_pGetGoldItem->isEnabled());
}

TEST_F(ShopSceneTest, TheBagsNotEnoughGoldTipOpensTheGoldPage) {
  Mng().onShowTipWnd(UiBuild::Text("tip_addbagnub_nogold"), TipWnd::TIP_BAGNUB_NOGOLD,
                     ShopScene::ShowGoldPage);
  // Open is not used here, because the tip's callback itself must bring up the shop on the gold
  // page.
  Mng().m_pTipWnd->onOK(nullptr);
  Step();
  ShopScene* s = Mng().m_pShopScene;
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->m_pTab[2]->isEnabled());
  EXPECT_EQ(ShownRows(s), 3);
  EXPECT_EQ(Row(s, 0)->m_nPackage, 0);
}

TEST_F(ShopSceneTest, AnOfferWhoseItemIsMissingIsNotShown) {
  ShopDataLib& table = g_MainApp.m_LibMngData.m_ShopDataLib;
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(Row(s, 1)->m_bShow);
  const SShopLib saved = table.m_ShopData[1];
  table.m_ShopData[1].m_nItemID = 999999;
  // The open page's tab is disabled, so the test goes to page 1 and back to have the rows filled
  // again from the changed table.
  Press(s->m_pTab[1]);
  Press(s->m_pTab[0]);
  // The table is global, so it is put back before the checks; the rows keep what they were filled
  // with.
  table.m_ShopData[1] = saved;
  EXPECT_FALSE(Row(s, 1)->m_bShow);
  EXPECT_FALSE(Row(s, 1)->m_pBuy->isVisible()) << "its button cannot buy what another row showed";
  // The missing item leaves a gap at its own slot, and the offer after it does not move up.
  EXPECT_TRUE(Row(s, 2)->m_bShow);
}

TEST_F(ShopSceneTest, LongPackageTextsAreCutAtACharacter) {
  auto& texts = Mng().m_ReadXml.m_mapText;
  const std::map<std::string, std::string> saved = texts;
  std::string name, desc;
  for (int i = 0; i < 11; ++i) name += "金";  // 33 bytes for a 32-byte field
  for (int i = 0; i < 43; ++i) desc += "袋";  // 129 bytes for 128
  texts["android_shop_01"] = name;
  texts["android_shopdesc_01"] = desc;
  g_InApp.InShopData();
  const SInAppShop& s = g_InApp.m_Shop[0];
  // 32 bytes hold 31 and the terminator. Three-byte characters fit 10 times, 30 bytes, and the
  // 31st byte would be part of a character.
  EXPECT_EQ(std::string(s.m_szName), name.substr(0, 30));
  // Likewise 127 usable bytes take 42 whole characters, 126 bytes.
  EXPECT_EQ(std::string(s.m_szDesc), desc.substr(0, 126));
  // The texts go back first and the packages are rebuilt from them; the other order would leave
  // the long names in g_InApp for later tests.
  texts = saved;
  g_InApp.InShopData();
}

TEST_F(ShopSceneTest, GiftCodesAndBackLeaveTheShop) {
  ShopScene* s = Open();
  ASSERT_NE(s, nullptr);
  s->onLiBao(nullptr);
  Step();
  EXPECT_NE(Mng().m_pLiBaoScene, nullptr);
  EXPECT_EQ(Mng().m_pShopScene, nullptr);
  // The same way out is tried twice, first with the scene's back button handler and then with the
  // device's back key, each from a newly opened shop.
  for (bool key : {false, true}) {
    RunBaseScreen();
    s = Open();
    ASSERT_NE(s, nullptr);
    if (key) m_Engine.backKey();
    else s->onBack(nullptr);
    Step();
    EXPECT_NE(Mng().m_pMainScene, nullptr) << key;
  }
}

}  // namespace
}  // namespace screentest
