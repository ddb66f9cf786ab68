// The synthesis screen: candidates by slot and tier, the material rule, the
// panel with its counts and button, the answers, and the row cap.
#include "tests/screens/InventoryFixture.h"

#include "screens/inventory/EquipSynScene.h"

namespace screentest {
namespace {

class EquipSynSceneTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    if (HasFatalFailure()) return;
    Connect();
  }
  EquipSynScene* Open() {
    EquipSynScene* screen = Show(Mng().m_pEquipSynScene);
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  EquipSynList* List() { return Mng().m_pEquipSynScene->m_pList; }
  std::vector<int> Candidates() {
    std::vector<int> out;
    for (int k = 0; k < List()->RowCount(); ++k) out.push_back(List()->Row(k)->m_pBtn->getTag());
    return out;
  }
  void Choose(eng::MenuItem* item) { Press(item); }
  static std::string Name(int item) { return g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(item); }
  // Pieces of `item` at `grade`, one slot and record each, after those in `bag`.
  static void Pieces(std::vector<SSlot>& bag, int item, int grade, int n) {
    for (int i = 0; i < n; ++i) {
      const int record = static_cast<int>(bag.size());
      bag.push_back({item, 1, record});
      Record(record, grade);
    }
  }
};

TEST_F(EquipSynSceneTest, CandidatesFollowTheMaterialRule) {
  std::vector<SSlot> bag;
  Pieces(bag, kStick, 0, 2);       // blue: 2 of grade 0
  Pieces(bag, kRollingPin, 0, 3);  // one of them worn below
  Pieces(bag, kStrawHat, 1, 3);    // green head: 3 of grade 1
  SetBag(bag);
  g_PlayerInfo.m_BagInfo.m_nEquip[0] = 2;  // a rolling pin is worn: 2 left, still enough
  EquipSynScene* screen = Open();
  EXPECT_EQ(Candidates(), (std::vector<int>{kStick, kRollingPin}));
  EXPECT_FALSE(screen->m_pTypeBtn[0]->isEnabled());
  EXPECT_FALSE(screen->m_pPriceBtn[0]->isEnabled());
  EXPECT_EQ(List()->Row(0)->m_pBtn->getPosition(), eng::Vec2(84, 673));
  EXPECT_EQ(List()->Row(1)->m_pBtn->getPosition(), eng::Vec2(84, 568));
  EXPECT_FALSE(Shown(List()->m_pNothingLabel));

  Choose(screen->m_pPriceBtn[0]);
  EXPECT_EQ(Candidates(), (std::vector<int>{kStick, kRollingPin})) << "the chosen tier does not respond";

  Choose(screen->m_pPriceBtn[1]);  // green: nothing of grade 1 for weapons
  EXPECT_TRUE(Candidates().empty());
  ASSERT_NE(List()->m_pNothingLabel, nullptr);
  EXPECT_TRUE(Shown(List()->m_pNothingLabel));
  EXPECT_EQ(List()->m_pNothingLabel->getString(), Text("text_syn_nothing"));
  EXPECT_FALSE(Shown(List()->Row(0)->m_pBtn));

  Choose(screen->m_pTypeBtn[1]);  // head, green: the hats
  EXPECT_EQ(Candidates(), (std::vector<int>{kStrawHat}));
  EXPECT_FALSE(Shown(List()->m_pNothingLabel));
  EXPECT_FALSE(screen->m_pTypeBtn[1]->isEnabled());
  EXPECT_TRUE(screen->m_pTypeBtn[0]->isEnabled());

  g_PlayerInfo.m_BagInfo.m_nEquip[1] = 3;  // a second rolling pin worn: 1 left
  Choose(screen->m_pTypeBtn[0]);
  Choose(screen->m_pPriceBtn[0]);
  EXPECT_EQ(Candidates(), (std::vector<int>{kStick}));
}

TEST_F(EquipSynSceneTest, PanelCountsTheMaterialAndTheAnswerRedrawsIt) {
  std::vector<SSlot> bag;
  Pieces(bag, kStick, 0, 2);
  SetBag(bag);
  Open();
  Press(List()->Row(0)->m_pBtn);
  EXPECT_EQ(List()->OpenRow(), 0);
  ASSERT_NE(List()->m_pNeedLabel, nullptr);
  EXPECT_EQ(List()->m_pNeedLabel->getString(), Name(kStick) + " 2/2");
  EXPECT_TRUE(List()->m_pSynBtn->isEnabled());
  const float panelBottom = List()->m_pPanel->getPositionY();
  EXPECT_FLOAT_EQ(panelBottom, 673 - List()->m_pPanel->getContentSize().height) << "hangs from the row";
  EXPECT_FLOAT_EQ(List()->m_pSynBtn->getPositionY(), panelBottom + 60);

  PressKey("btn_syn");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Equip_Syn);
  EXPECT_EQ(RequestInt(0), kStick);
  EXPECT_EQ(RequestInt(1), 1);
  Deliver({Body(MSG_STOC_Item_Del, {1}), Body(MSG_STOC_Item_Del, {0}),
           Body(MSG_STOC_Player_BagEquip, {0, 0, 0, 0, 1, 54, 1, 8, -1, 0, -1, 0, -1, 0}),
           Body(MSG_STOC_Item_Set, {0, kStick, 1, 0}), Body(MSG_STOC_Equip_Syn_Result, {1})});
  EXPECT_EQ(List()->OpenRow(), 0) << "the panel stays";
  EXPECT_EQ(List()->m_pNeedLabel->getString(), Name(kStick) + " 0/2");
  EXPECT_FALSE(List()->m_pSynBtn->isEnabled());
  EXPECT_FLOAT_EQ(List()->m_pSynBtn->getPositionY(), panelBottom + 21) << "later uses sit lower";
  EXPECT_NE(ShownLabel(Text("tip_syn_suc")), nullptr);

  Deliver(Body(MSG_STOC_Equip_Syn_Result, {0}));
  EXPECT_EQ(TipTextShown(), Text("tip_syn_error"));
  CloseTip();

  // Switching the tier closes the panel; a late success then only toasts.
  Press(Mng().m_pEquipSynScene->m_pPriceBtn[1]);
  EXPECT_EQ(List()->OpenRow(), -1);
  Deliver(Body(MSG_STOC_Equip_Syn_Result, {1}));
  EXPECT_EQ(List()->OpenRow(), -1);
}

TEST_F(EquipSynSceneTest, NoMoreRowsThanItHolds) {
  // Ninety table rows of the same weapon all qualify with the same two pieces.
  ItemDataLib& items = g_MainApp.m_LibMngData.m_ItemDataLib;
  const ItemDataLib saved = items;
  const SItemData stick = *items.GetItemData(kStick);
  for (int i = 0; i < 90; ++i) items.m_ItemData[static_cast<size_t>(i)] = stick;
  std::vector<SSlot> bag;
  Pieces(bag, kStick, 0, 2);
  SetBag(bag);
  Open();
  EXPECT_EQ(List()->RowCount(), EquipSynList::kMaxRows);
  EXPECT_EQ(List()->ContentHeight(), 105 * 80);
  items = saved;
}

}  // namespace
}  // namespace screentest
