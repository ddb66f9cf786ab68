// The gift-code screen: sending a code (not an empty one), the refusals, the
// gift listed row by row, a second answer dropped, one after leaving
// dropped, the field's byte limit, the keyboard lift and the way back.
#include "tests/screens/MainScreenFixture.h"

#include "engine/Keyboard.h"
#include "screens/social/LiBaoScene.h"
#include "screens/social/ShopScene.h"
#include "widgets/CMTextField.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Each test starts from Open, hands the screen server answers as raw message bytes through
// Deliver, and then reads the scene's own fields and the tip window. Tests that send or receive
// call Connect first; the field and keyboard tests do without it.
class LiBaoSceneTest : public GameScreenTest {
 protected:
  // The step runs the frame in which the new scene takes over, so the manager's pointer is read
  // after it. It can be null, hence the check that follows in the tests.
  LiBaoScene* Open() {
    Director()->replaceScene(LiBaoScene::scene());
    Step();
    return Mng().m_pLiBaoScene;
  }
  // The body is ten integers, read as five pairs of item id and count, and then the gold. Missing
  // pairs are filled with zeros: {10302, 1} becomes 10302, 1, eight zeros, gold. More than ten
  // values would push the gold out of its place.
  static lwtest::Bytes Gift(std::initializer_list<int32_t> pairs, int gold) {
    lwtest::Body b(MSG_STOC_Libao_Suc);
    for (int32_t v : pairs) b.I(v);
    for (size_t k = pairs.size(); k < 10; ++k) b.I(0);
    b.I(gold);
    return b.b;
  }
  // The labels on the gift panel, lower-left corner and text, in order.
  static std::vector<std::pair<float, std::string>> Rows(LiBaoScene* s) {
    std::vector<std::pair<float, std::string>> out;
    // No panel and a panel without rows both give an empty list, so a test that expects no rows
    // has to check the panel itself first.
    if (!s->m_pGiftPanel) return out;
    for (eng::Node* n : s->m_pGiftPanel->getChildren())
      if (auto* l = dynamic_cast<eng::Label*>(n); l && l->getAnchorPoint() == eng::Vec2(0, 0)) {
        EXPECT_EQ(l->getPositionX(), LiBaoScene::kRowX);
        out.emplace_back(l->getPositionY(), l->getString());
      }
    return out;
  }
  static std::string Name(int id) { return UiBuild::OrEmpty(g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(id)); }
  // Without a tip window a marker text comes back, so a comparison fails with a readable message
  // instead of reading through a null pointer.
  std::string TipText() {
    TipWnd* tip = Mng().m_pTipWnd;
    return tip ? tip->m_pTextLabel->getString() : "<no tip>";
  }
  void Type(LiBaoScene* s, const std::string& text) { TypeInto(s->m_pTextField, text); }
};

TEST_F(LiBaoSceneTest, ACodeIsSentAndRefusalsLeaveTheScreenReady) {
  Connect();
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  s->onSendLibaoID(nullptr);
  EXPECT_EQ(TipText(), Text("tip_libao_id_nub"));
  EXPECT_TRUE(NoRequest());
  // Closed here so that a later TipText cannot read this tip again.
  Mng().onHideTipWnd();

  Type(s, "WELCOME");
  s->onSendLibaoID(nullptr);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Libao);
  // The text travels behind its byte length: "WELCOME" is seven bytes, so 7 comes first.
  EXPECT_EQ(m_LastRequest, lwtest::Body(MSG_CTOS_Libao).I(7).T("WELCOME").b);
  EXPECT_NE(Mng().m_pLoadingLayer.get(), nullptr);
  struct Case {
    int code;
    const char* tip;
  } cases[] = {{-1, "tip_libao_bag_full"}, {-2, "tip_libao_id_error"}, {-3, "tip_libao_id_error"}, {7, "tip_libao_id_error"}};
  // The first refusal answers the request above and must take the loading layer away. The others
  // arrive with no request open, so they also show that a refusal is handled when no layer is up.
  // Code -1 has its own tip, and the other three share one.
  for (const Case& c : cases) {
    Deliver(lwtest::Body(MSG_STOC_Libao_Error).I(c.code).b);
    EXPECT_EQ(TipText(), Text(c.tip)) << c.code;
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
    Mng().onHideTipWnd();
  }
  EXPECT_TRUE(s->m_pSendItem->isVisible());
  EXPECT_EQ(s->m_pGiftPanel, nullptr);
}

TEST_F(LiBaoSceneTest, TheGiftIsListedRowByRow) {
  // Rows start at 350 and go down by 40, and a zero pair takes no row: in the first case the third
  // pair stands at 310, directly under the first, and the gold at 270. Gold of 0 gets no row,
  // while an id without a name keeps its row with empty brackets.
  struct Case {
    std::vector<int32_t> pairs;
    int gold;
    std::vector<std::pair<float, std::string>> rows;
  } cases[] = {
      {{10302, 3, 0, 0, 10251, 1}, 88,
       {{350, "[" + Name(10302) + "]x3"}, {310, "[" + Name(10251) + "]x1"}, {270, "[" + Text("text_gold") + "]x88"}}},
      {{}, 40, {{350, "[" + Text("text_gold") + "]x40"}}},
      {{}, 0, {}},
      {{999999, 2}, 0, {{350, "[]x2"}}},
  };
  Connect();
  for (const Case& c : cases) {
    LiBaoScene* s = Open();
    ASSERT_NE(s, nullptr);
    // Built by hand because Gift takes an initializer list and the cases hold vectors.
    lwtest::Body b(MSG_STOC_Libao_Suc);
    for (int32_t v : c.pairs) b.I(v);
    for (size_t k = c.pairs.size(); k < 10; ++k) b.I(0);
    b.I(c.gold);
    Deliver(b.b);
    ASSERT_NE(s->m_pGiftPanel, nullptr);
    EXPECT_EQ(Rows(s), c.rows) << c.gold;
    EXPECT_NE(ShownLabel(Text("tip_libao_item_list")), nullptr);
    EXPECT_NE(ShownLabel(Text("btn_ok")), nullptr) << "the OK button is in sight";
    EXPECT_FALSE(s->m_pSendItem->isVisible()) << "the same screen cannot send again";
    // Leaves the screen so that the next case opens a new one; this one has already shown its gift
    // and would drop another.
    RunBaseScreen();
  }
}

TEST_F(LiBaoSceneTest, ASecondAnswerAndOneAfterLeavingAreDropped) {
  Connect();
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  Deliver(Gift({10302, 1}, 0));
  eng::Sprite* panel = s->m_pGiftPanel;
  ASSERT_NE(panel, nullptr);
  // Counted after the first gift, so the panel's OK button is already included.
  const size_t menuItems = s->m_pMenu->getChildren().size();
  // Both messages come in one delivery. The dropped gift must still be read to its last integer,
  // or the gold message behind it would be read from the wrong place and 77 would not arrive.
  Deliver({Gift({10304, 1}, 5), lwtest::Body(MSG_STOC_Player_Gold).I(0).I(77).b});
  EXPECT_EQ(s->m_pGiftPanel, panel);
  EXPECT_EQ(s->m_pMenu->getChildren().size(), menuItems) << "no second OK button";
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 77u) << "the message after it was read in order";

  RunBaseScreen();
  // The same pair of messages with no gift screen left: the handler has to read the gift without a
  // scene to show it on.
  Deliver({Gift({10302, 1}, 5), lwtest::Body(MSG_STOC_Player_Gold).I(0).I(78).b});
  EXPECT_EQ(Mng().m_pLiBaoScene, nullptr);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 78u);
}

TEST_F(LiBaoSceneTest, UnderTheGiftPanelTheFieldAndBackButtonTakeNothing) {
  Connect();
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  Type(s, "WELCOME");
  ASSERT_TRUE(s->m_pTextField->getAction()) << "the field holds the keyboard";
  Deliver(Gift({10302, 1}, 0));
  ASSERT_NE(s->m_pGiftPanel, nullptr);
  EXPECT_FALSE(s->m_pTextField->getAction()) << "the keyboard is closed";

  // A tap on the field's place (under the gift rows), then typing.
  const eng::Vec2 field = eng::test::HeadlessEngine::worldCentre(s->m_pTextField);
  // The tap goes to a point, not to the field, so whatever lies on top there gets it first.
  m_Engine.tap(field);
  m_Engine.typeText("X");
  EXPECT_FALSE(s->m_pTextField->getAction());
  EXPECT_EQ(Director()->getKeyboard()->attachedClient(), nullptr);
  EXPECT_EQ(s->m_pTextField->getString(), "WELCOME");

  // The back button under the panel leads nowhere; the panel's OK does.
  eng::MenuItem* back = nullptr;
  // The menu also holds the send and OK buttons, so the back button is picked by its caption.
  for (eng::Node* n : s->m_pMenu->getChildren())
    if (auto* item = dynamic_cast<eng::ImageMenuItem*>(n); item && UiBuild::CaptionOf(item)->getString() == Text("btn_back"))
      back = item;
  ASSERT_NE(back, nullptr);
  m_Engine.tap(eng::test::HeadlessEngine::worldCentre(back));
  Step(3);
  EXPECT_EQ(Mng().m_pLiBaoScene, s);
  m_Engine.tapNode(ShownLabel(Text("btn_ok")));
  Step(3);
  EXPECT_NE(Mng().m_pShopScene, nullptr);
}

TEST_F(LiBaoSceneTest, TheFieldTakesTwelveBytes) {
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  Type(s, "ABCDEFGHIJKLMN");
  EXPECT_EQ(s->m_pTextField->getString(), "ABCDEFGHIJKL");
  s->m_pTextField->setInpuntText("");
  // Each of these characters takes three bytes in UTF-8: four make twelve, and the fifth would
  // make fifteen. The limit must drop it whole and not cut it after some of its bytes.
  Type(s, "礼包码礼包");
  EXPECT_EQ(s->m_pTextField->getString(), "礼包码礼") << "a fifth character would pass twelve bytes";
}

TEST_F(LiBaoSceneTest, TheKeyboardLiftsThePanel) {
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  eng::Keyboard* keys = Director()->getKeyboard();
  m_Engine.tapNode(s->m_pTextField);
  ASSERT_EQ(keys->attachedClient(), s->m_pTextField);
  // The lift follows the keyboard's animation, so the position is compared after its full length
  // and a little more.
  StepFor(keys->animationDuration() + 0.05f);
  EXPECT_EQ(s->getPosition(), eng::Vec2(0, LiBaoScene::kKeyboardLift));
  // A tap away from the field closes the keyboard, and the screen goes back down to where it was.
  m_Engine.tap({320, 900});
  StepFor(keys->animationDuration() + 0.05f);
  EXPECT_EQ(s->getPosition(), eng::Vec2(0, 0));
  m_Engine.backKey();
  Step();
  EXPECT_EQ(Mng().m_pLiBaoScene, s) << "no back key here";
}

TEST_F(LiBaoSceneTest, BackAndOKLeadToTheShop) {
  Connect();
  LiBaoScene* s = Open();
  ASSERT_NE(s, nullptr);
  s->onBack(nullptr);
  Step();
  EXPECT_NE(Mng().m_pShopScene, nullptr);
  // Leaves the shop so that the second way out, by the gift panel's OK, starts from a new gift
  // screen.
  RunBaseScreen();
  s = Open();
  Deliver(Gift({}, 10));
  eng::Label* ok = ShownLabel(Text("btn_ok"));
  ASSERT_NE(ok, nullptr);
  // The label is the button's caption; its parent is the node to tap.
  m_Engine.tapNode(ok->getParent());
  Step();
  EXPECT_NE(Mng().m_pShopScene, nullptr);
  EXPECT_EQ(Mng().m_pLiBaoScene, nullptr);
}

}  // namespace
}  // namespace screentest
