// The equipment screen: the slot texts, the attribute values and their
// move after the first update, the list of one slot's pieces with both menus
// disabled under it, wearing from the list, and the tutorial's locked back.
#include "tests/screens/InventoryFixture.h"

#include "screens/game/RoleInfoLayer.h"
#include "screens/inventory/EquipListLayer.h"
#include "screens/inventory/EquipScene.h"

namespace screentest {
namespace {

// Checks the equipment screen's labels, list and menus against a small world that the fixture
// writes straight into the global player data. SetUp fills the bag, the piece records and the
// attributes, Open shows the screen built from them, and Deliver then feeds server messages whose
// effect is read back from the labels. Data that the screen shows when it opens must therefore be
// in place before Open. Expected texts come from the same item and text tables that the program
// uses, so packaged wording can change without touching the cases.
class EquipSceneTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    Connect();
    // 0 stick (worn, grade 1), 1 straw hat (grade 3), 2 bandage, 3 straw hat (grade 0, worn), 4 rolling pin.
    SetBag({{kStick, 1, 0}, {kStrawHat, 1, 1}, {kBandage, 2}, {kStrawHat, 1, 2}, {kRollingPin, 1, 3}});
    // The first number of Record is the index that the third number of a bag slot refers to.
    // Record 1 thus gives the hat in bag slot 1 grade 3 and durability 33, with attribute kind 2
    // and value 9.
    Record(0, 1, 54);
    Record(1, 3, 33, 2, 9);
    Record(2, 0, 20, 2, 3);
    Record(3, 0, 50);
    // Must follow SetBag, which resets all of m_nEquip to -1.
    g_PlayerInfo.m_BagInfo.m_nEquip[0] = 0;
    SDBCommunityAttr& a = g_PlayerInfo.m_Attr;
    a.m_AttackInfo.m_nHit = 81;
    a.m_AttackInfo.m_nMiss = 12;
    a.m_AttackInfo.m_nAttackAdd = 5;
    a.m_AttackInfo.m_nAttackDel = 6;
    a.m_AttackInfo.m_nAttackBack = 7;
    // 4000000000 is above the signed 32-bit limit of 2147483647, so a signed format would show a
    // negative number.
    a.m_WeaponProficiency[0] = {2, 4000000000u};
  }
  EquipScene* Open() {
    EquipScene* screen = Show(Mng().m_pEquipScene);
    EXPECT_NE(screen, nullptr);
    return screen;
  }
  static std::string Name(int item) { return g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(item); }
};

TEST_F(EquipSceneTest, SlotTextsNameTheWornPieces) {
  EquipScene* screen = Open();
  EXPECT_EQ(Running()->getChildByTag(EquipScene::kTag), screen);
  const std::string nai = Text("text_nai");
  // Weapons carry their kind in parentheses after the name; 54 is the durability of record 0.
  EXPECT_EQ(screen->m_pSlotLabel[0]->getString(), Name(kStick) + "(" + Mng().GetEquipType(0) + "), " + nai + " 54");
  for (size_t s = 1; s < 5; ++s) {
    EXPECT_EQ(screen->m_pSlotLabel[s]->getString(), Text("text_full"));
    EXPECT_EQ(screen->m_pSlotLabel[s]->getColor(), eng::kWhite);
  }
  // A worn hat of grade 3 in its colour, with no weapon kind.
  Deliver({Body(MSG_STOC_Equip_Set, {1, 1}), Body(MSG_STOC_Item_Del_Error, {1})});
  EXPECT_EQ(screen->m_pSlotLabel[1]->getString(), Name(kStrawHat) + ", " + nai + " 33");
  // The expected colour is taken from a spare label coloured by the same manager call, so the case
  // does not fix the colour of grade 3 itself.
  eng::Label probe;
  Mng().SetTTFColor(&probe, 3);
  EXPECT_EQ(screen->m_pSlotLabel[1]->getColor(), probe.getColor());
  // Slot buttons stand with their lower-right corner at (640, 357 - 70 i).
  const eng::Rect box = screen->m_pSlotBtn[2]->getBoundingBox();
  EXPECT_FLOAT_EQ(box.getMaxX(), 640);
  EXPECT_FLOAT_EQ(box.getMinY(), 357 - 140);
}

TEST_F(EquipSceneTest, ValuesMoveEightPointsDownAtTheFirstUpdate) {
  EquipScene* screen = Open();
  // These come from SetUp: hit 81 is shown plain, while the added 5 and the returned 7 get a
  // percent sign.
  EXPECT_EQ(screen->m_pValueLabel[0]->getString(), "81");
  EXPECT_EQ(screen->m_pValueLabel[2]->getString(), "5%");
  EXPECT_EQ(screen->m_pValueLabel[4]->getString(), "7%");
  // Unsigned, and cut to the 16-byte buffer of each value.
  EXPECT_EQ(screen->m_pValueLabel[5]->getString(), "2" + Text("text_lv") + "(4000000000");
  // Short enough to keep its closing parenthesis, which the text before loses: 16 bytes hold 15
  // and the terminator.
  EXPECT_EQ(screen->m_pValueLabel[6]->getString(), "0" + Text("text_lv") + "(0)");
  EXPECT_EQ(screen->m_pValueLabel[0]->getPosition(), eng::Vec2(205, 168));
  EXPECT_EQ(screen->m_pValueLabel[8]->getPosition(), eng::Vec2(555, 16));
  // 920108: the screen is found by its tag.
  Deliver(Body(MSG_STOC_Player_AttackInfo, {120, 30, 9, 90, 12, 7, 5, 6}));
  EXPECT_EQ(screen->m_pValueLabel[0]->getString(), "90");
  EXPECT_EQ(screen->m_pValueLabel[0]->getPosition(), eng::Vec2(205, 160));
  EXPECT_EQ(screen->m_pValueLabel[8]->getPosition(), eng::Vec2(555, 8));
  // A second update tells a single move from a repeated one: the label goes from 168 to 160 and
  // must not go on to 152.
  Deliver(Body(MSG_STOC_Player_AttackInfo, {120, 31, 9, 91, 12, 7, 5, 6}));
  EXPECT_EQ(screen->m_pValueLabel[0]->getPosition(), eng::Vec2(205, 160)) << "they stay there";
}

TEST_F(EquipSceneTest, TheRolePanelRedrawsEveryValueThatChanges) {
  EquipScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  RoleInfoLayer* panel = screen->m_pRoleInfoLayer;
  ASSERT_NE(panel, nullptr);
  const auto levelExp = [](int lv) {
    return std::to_string(g_MainApp.m_LibMngData.m_ExpDataLib.GetExpByLV(lv));
  };
  struct Case {
    lwtest::Bytes body;
    // A pointer to member lets one loop check a different label for each message.
    eng::Label* RoleInfoLayer::*label;
    std::string shown;
  } cases[] = {
      {Body(MSG_STOC_Player_LevelUP, {4}), &RoleInfoLayer::m_pLVLabel, "4"},
      {Body(MSG_STOC_Player_Exp, {0, 42}), &RoleInfoLayer::m_pExpLabel, "42/" + levelExp(4)},
      {Body(MSG_STOC_Player_TiLi, {110, 110}), &RoleInfoLayer::m_pTiLiLabel, "110/110"},
      {Body(MSG_STOC_Player_Gold, {0, 153}), &RoleInfoLayer::m_pGoldLabel, "153"},
      {Body(MSG_STOC_Player_HP, {66}), &RoleInfoLayer::m_pHPLabel,
       "66/" + std::to_string(g_PlayerInfo.m_Attr.m_AttackInfo.m_nMaxHP)},
      {Body(MSG_STOC_Kill_Nub, {12}), &RoleInfoLayer::m_pKillLabel,
       Text("text_jisha") + " 12 " + Text("text_ren")},
      {Body(MSG_STOC_Player_AttackInfo, {120, 30, 9, 90, 12, 7, 5, 6}), &RoleInfoLayer::m_pAttackLabel, "30"},
  };
  // The rows share one panel and build on each other: the experience text needs level 4 from the
  // row before it. The expected texts are computed while the table is built, before any message
  // arrives, so the maximum HP in the HP row is the one from before the attack message.
  for (const Case& c : cases) {
    Deliver(c.body);
    ASSERT_NE(panel->*c.label, nullptr);
    EXPECT_EQ((panel->*c.label)->getString(), c.shown);
  }
  // The screen's own panel: a weapon level that rose.
  Deliver(Body(MSG_STOC_Weapon_LV, {0, 3, 77}));
  // Weapon kind 0 is shown by label 5, the first after the five attribute values.
  EXPECT_EQ(screen->m_pValueLabel[5]->getString(), "3" + Text("text_lv") + "(77)");
}

TEST_F(EquipSceneTest, ASlotListsItsPiecesUnderBothMenusDisabled) {
  EquipScene* screen = Open();
  Press(screen->m_pSlotBtn[1]);
  EquipListLayer* layer = screen->m_pEquipListLayer;
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(Shown(layer));
  EXPECT_EQ(layer->m_pTitle->getString(), Mng().GetEquipPos(1));
  BagList* list = Mng().m_pBagList;
  // The manager must point at this layer's own list.
  ASSERT_EQ(list, layer->m_pBagList);
  EXPECT_EQ(list->Mode(), BagList::kModeEquip);
  // Bag slots 1 and 3 hold hats; each row keeps its bag index, so the bandage in slot 2 leaves a
  // gap in the indices but not in the rows.
  ASSERT_EQ(list->RowCount(), 2) << "both hats, worn or not";
  EXPECT_EQ(list->Row(0)->m_nBagIndex, 1);
  EXPECT_EQ(list->Row(1)->m_nBagIndex, 3);
  EXPECT_EQ(list->Row(0)->m_pBtn->getPosition(), eng::Vec2(84, 535));
  EXPECT_FALSE(screen->m_pMenu->isEnabled());
  EXPECT_FALSE(screen->m_pRoleInfoLayer->m_pMenu->isEnabled());

  // Wearing from the list: a tip, the list hides, the slot redraws.
  Press(list->Row(0)->m_pBtn);
  PressKey("btn_equip");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_User);
  EXPECT_EQ(RequestInt(0), 1);
  // The changes to the model come ahead of the Item_User answer, so the new piece is already known
  // when its tip appears.
  Deliver({Body(MSG_STOC_Equip_Set, {1, 1}), Body(MSG_STOC_Player_AttackInfo, {120, 17, 18, 81, 12, 7, 5, 6}),
           Body(MSG_STOC_Item_User, {1, kStrawHat, 1, 1})});
  EXPECT_FALSE(Shown(layer));
  EXPECT_EQ(TipTextShown(), Name(kStrawHat) + " " + Text("tip_item_use_suc_equip"));
  EXPECT_EQ(screen->m_pSlotLabel[1]->getString(), Name(kStrawHat) + ", " + Text("text_nai") + " 33");
  EXPECT_TRUE(screen->m_pMenu->isEnabled());
  EXPECT_TRUE(screen->m_pRoleInfoLayer->m_pMenu->isEnabled());
  // The tip's text has the item name in front, so a label with the bare text could only be a
  // toast.
  EXPECT_EQ(ShownLabel(Text("tip_item_use_suc_equip")), nullptr) << "a tip here, no toast";
  CloseTip();

  // Again: the same layer, now the weapons; its back closes it.
  Press(screen->m_pSlotBtn[0]);
  // The layer is hidden and reused, which keeps the layer and list pointers taken above valid.
  EXPECT_EQ(screen->m_pEquipListLayer, layer);
  EXPECT_EQ(list->RowCount(), 2);
  // Row 0 is the stick from bag slot 0, worn since SetUp.
  EXPECT_TRUE(Shown(list->Row(0)->m_pZhuang));
  Press(ItemWithKey("btn_back"));
  EXPECT_FALSE(Shown(layer));
  EXPECT_TRUE(screen->m_pMenu->isEnabled());
}

TEST_F(EquipSceneTest, TheTutorialLocksTheListsBack) {
  g_PlayerInfo.m_Attr.m_nHelpStep = 9;
  EquipScene* screen = Open();
  // Builds the list by hand: it joins the running scene first, then Build creates its parts, and
  // InitEquipType fills it for a slot.
  EquipListLayer* layer = EquipListLayer::create();
  Running()->addChild(layer, 20);
  layer->Build();
  layer->InitEquipType(0);
  EXPECT_FALSE(layer->m_pBackMenu->isEnabled());
  // The lock affects the back menu and leaves the list itself filled, here with the stick and the
  // rolling pin.
  EXPECT_EQ(layer->m_pBagList->RowCount(), 2);
  (void)screen;
}

TEST_F(EquipSceneTest, AListWithoutTheEquipmentScreenStillWorks) {
  // The tutorial shows the list in its own veil over another screen.
  ShowMain();
  EquipListLayer* layer = EquipListLayer::create();
  Running()->addChild(layer, 20);
  layer->Build();
  layer->InitEquipType(0);
  ASSERT_EQ(layer->m_pBagList->RowCount(), 2);
  Press(layer->m_pBagList->Row(1)->m_pBtn);
  EXPECT_EQ(layer->m_pBagList->OpenRow(), 1);
  Press(ItemWithKey("btn_back"));  // nothing to hide it: no equipment screen
  EXPECT_TRUE(Shown(layer));
  layer->removeFromParentAndCleanup(true);
  // Removing the layer must also clear the manager's pointer, or later code would follow it to a
  // destroyed list.
  EXPECT_EQ(Mng().m_pBagList, nullptr);
}

TEST_F(EquipSceneTest, UnknownWeaponKindAndItemGiveEmptyTexts) {
  // Entry 0 is the stick. The item table is global, so the kind is put back as soon as the screen
  // has built its texts; otherwise later cases would see kind 9.
  g_MainApp.m_LibMngData.m_ItemDataLib.m_ItemData[0].m_nEquipType = 9;
  EquipScene* screen = Open();
  g_MainApp.m_LibMngData.m_ItemDataLib.m_ItemData[0].m_nEquipType = 0;
  EXPECT_EQ(screen->m_pSlotLabel[0]->getString(), Name(kStick) + "(), " + Text("text_nai") + " 54");
  Deliver(Body(MSG_STOC_Item_User, {1, 123456, 1, 0}));
  // The unknown item number gives an empty name, which leaves the leading space, and the final 0
  // in the message selects the text for taking off.
  EXPECT_EQ(TipTextShown(), " " + Text("tip_item_use_suc_equip_no"));
}

}  // namespace
}  // namespace screentest
