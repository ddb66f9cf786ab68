// The bag screen: listing and filters, the capacity label, the item panel
// (an accordion), use, drop with and without its confirmation, re-roll,
// buying slots, and the server's answers, deletions under an open panel
// among them.
#include "tests/screens/InventoryFixture.h"

#include <functional>

#include "screens/game/HelpFlagLayer.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipScene.h"
#include "screens/inventory/EquipSynScene.h"
#include "screens/social/ShopScene.h"
#include "widgets/ListScrollView.h"

namespace screentest {
namespace {

// Drives the bag screen from both sides: presses on its rows, filters and buttons, and server
// messages handed over with Deliver. A test fills g_PlayerInfo first, then calls Open, because the
// rows are listed from that data. PressRow opens or closes the item panel, PressKey presses a
// button by its text key, and NextRequest with RequestInt shows what the client sent. Deliver then
// plays the server's answer, and the list, tips and labels are checked against it. Rows are
// addressed by their place in the list, which differs from the bag slot once a filter is on.
class BagSceneTest : public InventoryTest {
 protected:
  // A failed ASSERT in the base SetUp only returns from that function, so the fatal state is
  // checked here before Connect runs on a fixture that is half set up.
  void SetUp() override {
    InventoryTest::SetUp();
    if (HasFatalFailure()) return;
    Connect();
  }
  // A bag of every kind: 0 stick (grade 1, worn), 1 bandages x3, 2 snare,
  // 3 straw hat (grade 2), 4 box, 5 rolling pin (grade 0).
  void MixedBag() {
    // The third number of an equipment entry is the index of its record: the hat in slot 3 uses
    // record 1 and the rolling pin in slot 5 uses record 2. The Record calls below fill these by
    // record index, not by slot.
    SetBag({{kStick, 1, 0}, {kBandage, 3}, {kSnare, 1}, {kStrawHat, 1, 1}, {kPack, 1}, {kRollingPin, 1, 2}});
    Record(0, 1, 54);
    SPlayerEquipData& hat = Record(1, 2, 30, 2, 6);
    hat.m_AddProperty[0] = {4, 5};
    // Kind -1 marks an unused property. It sits between two used ones so that the panel test can
    // tell whether the gap is skipped.
    hat.m_AddProperty[1] = {-1, 0};
    hat.m_AddProperty[2] = {1, 7};
    Record(2, 0, 50);
    g_PlayerInfo.m_BagInfo.m_nEquip[0] = 0;
  }
  BagScene* Open() {
    BagScene* bag = Show(Mng().m_pBagScene);
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // Callers still get the null pointer.
    EXPECT_NE(bag, nullptr);
    return bag;
  }
  // Read from the scene manager on each call, so it follows the screen that is up now and is null
  // once the bag is left.
  BagList* List() { return Mng().m_pBagList; }
  // Scrolls row k into the window (as a player would), then taps it.
  void PressRow(int k) {
    ListScrollView* view = Mng().m_pBagScene->m_pScrollView;
    const float rowY = List()->Row(k)->m_pBtn->getPositionY();
    // The offset would bring the row to height 300 in the window. Row 0 of a short list lies at
    // 675 and asks for 300 - 675 = -375, which ClampOffset brings back into the scroll range.
    view->setContentOffset(view->ClampOffset({0, 300 - rowY}));
    Press(List()->Row(k)->m_pBtn);
  }
  static std::string Name(int item) { return g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(item); }
};

TEST_F(BagSceneTest, FiltersListTheirKindAndReuseRows) {
  MixedBag();
  BagScene* bag = Open();
  ASSERT_NE(bag->m_pBagList, nullptr);
  EXPECT_EQ(List(), bag->m_pBagList);
  const std::string nai = Text("text_nai");
  EXPECT_EQ(Rows(List()), (std::vector<std::string>{
                              Name(kStick) + "(" + Mng().GetEquipType(0) + "), " + nai + " 54",
                              Name(kBandage) + " (3)", Name(kSnare) + " (1)", Name(kStrawHat) + ", " + nai + " 30",
                              Name(kPack) + " (1)", Name(kRollingPin) + "(" + Mng().GetEquipType(0) + "), " + nai + " 50"}));
  // Rows hang from the top of the 780-point window, 105 apart; the worn one 50 to the left.
  EXPECT_EQ(List()->Row(0)->m_pBtn->getPosition(), eng::Vec2(34, 675));
  EXPECT_TRUE(Shown(List()->Row(0)->m_pZhuang));
  EXPECT_EQ(List()->Row(1)->m_pBtn->getPosition(), eng::Vec2(84, 570));
  EXPECT_FALSE(Shown(List()->Row(3)->m_pZhuang));
  // Six rows need only 6 * 105 = 630 points, so the content keeps the window's height of 780 as
  // its minimum.
  EXPECT_EQ(List()->ContentHeight(), 780);
  EXPECT_FALSE(bag->m_pFilter[0]->isEnabled()) << "the chosen filter shows disabled";

  // Kept to compare after all the filters have run: the same object must still serve as row 0.
  SItem* first = List()->Row(0);
  struct Case {
    const char* key;
    std::vector<int> items;
  };
  // The full listing comes last, since the screen already opens with it and its button is disabled
  // until another filter is chosen.
  const Case cases[] = {{"btn_equip", {kStick, kStrawHat, kRollingPin}},
                        {"btn_fun", {kSnare}},
                        {"btn_med", {kBandage}},
                        {"btn_box", {kPack}},
                        {"btn_all", {kStick, kBandage, kSnare, kStrawHat, kPack, kRollingPin}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PressKey(c.key);
    ASSERT_EQ(List()->RowCount(), static_cast<int>(c.items.size()));
    for (int k = 0; k < List()->RowCount(); ++k) {
      EXPECT_TRUE(Shown(List()->Row(k)->m_pBtn));
      // The item is found through the row's stored bag index, as row and slot differ under a
      // filter: with btn_equip, row 1 is the hat in slot 3.
      const SBagItem* item = g_PlayerInfo.m_BagInfo.GetBagItemByIndex(List()->Row(k)->m_nBagIndex);
      EXPECT_EQ(item->m_nItemID, c.items[static_cast<size_t>(k)]);
    }
    // A shorter listing leaves the surplus rows in place but hidden, so they can still be reached
    // by index up to the six made at first.
    for (int k = List()->RowCount(); k < 6; ++k) EXPECT_FALSE(Shown(List()->Row(k)->m_pBtn)) << k;
    for (size_t f = 0; f < bag->m_pFilter.size(); ++f)
      EXPECT_EQ(bag->m_pFilter[f]->isEnabled(), UiBuild::CaptionOf(bag->m_pFilter[f])->getString() != Text(c.key));
  }
  EXPECT_EQ(List()->Row(0), first) << "rows are reused";
}

TEST_F(BagSceneTest, AnEmptySlotEndsTheBag) {
  SetBag({{kBandage, 1}, {kSnare, 1}, {kPack, 1}, {-1, 0}, {kBandage, 2}});
  Open();
  // Slots 0 to 2 are listed. The bandages in slot 4 lie behind the empty slot 3 and don't count.
  EXPECT_EQ(List()->RowCount(), 3);
}

TEST_F(BagSceneTest, CapacityLabelAndBuyingSlots) {
  SetBag({{kBandage, 1}, {kSnare, 1}, {kPack, 1}, {kBandage, 2}, {kSnare, 2}, {kPack, 1}, {kBandage, 3}});
  g_PlayerInfo.m_Attr.m_nBagAddNub = 2;
  BagScene* bag = Open();
  ASSERT_NE(bag->m_pBagNubLabel, nullptr);
  // Each extension adds ten slots to a base of 50, so 2 extensions give 70. The 7 is the number of
  // filled slots.
  EXPECT_EQ(bag->m_pBagNubLabel->getString(), Text("text_kongjian") + " 7/70");
  EXPECT_EQ(bag->m_pBagNubLabel->getPosition(), eng::Vec2(10, 16));
  EXPECT_LE(bag->m_pBagNubLabel->getBoundingBox().getMaxX(), 10 + BagScene::kBagNubWidth) << "clear of the button";

  // Changed behind the screen's back, so the price in the tip must come from the current count and
  // not from the one the screen opened with.
  g_PlayerInfo.m_Attr.m_nBagAddNub = 4;
  PressKey("btn_addbagnub");
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_ADD_BAGNUB);
  EXPECT_EQ(TipTextShown(), Text("tip_addbagnub_1") + "6" + Text("tip_addbagnub_2"));
  // The handler is called directly, so this covers what OK does, not the touch on its button.
  Tip()->onOK(nullptr);
  Step();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Bag_AddNub);
  Deliver({Body(MSG_STOC_Player_Gold, {0, 734}), Body(MSG_STOC_Bag_AddNub, {1})});
  // The success answer itself raises the count from 4 to 5, hence 50 + 5 * 10 = 100.
  EXPECT_EQ(bag->m_pBagNubLabel->getString(), Text("text_kongjian") + " 7/100");
  EXPECT_EQ(TipTextShown(), Text("tip_addBagnub_suc"));

  // A success past the last extension leaves the bag at its 150 slots.
  g_PlayerInfo.m_Attr.m_nBagAddNub = kMaxBagAddNub;
  Deliver({Body(MSG_STOC_Bag_AddNub, {1})});
  EXPECT_EQ(bag->m_pBagNubLabel->getString(), Text("text_kongjian") + " 7/150");
}

TEST_F(BagSceneTest, TheServersTooLittleGoldAnswerLeadsToTheShopsGoldPage) {
  Open();
  Deliver({Body(MSG_STOC_Bag_AddNub, {-1})});
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_BAGNUB_NOGOLD);
  EXPECT_EQ(TipTextShown(), Text("tip_addbagnub_nogold"));
  CloseTip();
  EXPECT_NE(Mng().m_pBagScene, nullptr) << "Cancel stays";
  // The first tip was used up by cancelling, so the answer is delivered again to try OK.
  Deliver({Body(MSG_STOC_Bag_AddNub, {-1})});
  Tip()->onOK(nullptr);
  Step();
  ASSERT_NE(Mng().m_pShopScene, nullptr);
  EXPECT_EQ(Mng().m_pShopScene->m_nShowType, 2);
}

TEST_F(BagSceneTest, PanelOpensClosesAndMovesLikeAnAccordion) {
  MixedBag();
  BagScene* bag = Open();
  // Reads the position anew at each call, so the same expression can be checked before and after
  // the panel moves.
  auto y = [&](int k) { return List()->Row(k)->m_pBtn->getPositionY(); };
  PressRow(1);
  EXPECT_EQ(List()->OpenRow(), 1);
  EXPECT_EQ(y(0), 675);
  EXPECT_EQ(y(1), 570);
  EXPECT_EQ(y(2), 465 - 467) << "rows below move down by the panel";
  EXPECT_EQ(y(5), 150 - 467);
  // The content grows by the panel's height of 467: 630 + 467 = 1097. The minimum of 780 no longer
  // matters.
  EXPECT_EQ(List()->ContentHeight(), 6 * 105 + 467);
  EXPECT_EQ(bag->m_pScrollView->getContentSize().height, 6 * 105 + 467);
  ASSERT_NE(List()->m_pPanel, nullptr);
  EXPECT_EQ(List()->m_pPanel->getPosition(), eng::Vec2(20, 570 - 467));
  // Centred in the window (390 - y - 233.5), kept in the range.
  EXPECT_FLOAT_EQ(bag->m_pScrollView->getContentOffset().y, 390 - 103 - 233.5f);
  EXPECT_EQ(List()->m_pDescLabel->getString(), g_MainApp.m_LibMngData.m_ItemDataLib.GetItemData(kBandage)->m_szDesc);
  EXPECT_TRUE(Shown(ItemWithKey("btn_use")));
  EXPECT_TRUE(Shown(ItemWithKey("btn_del")));
  EXPECT_EQ(ItemWithKey("btn_attrib_rand"), nullptr) << "no culture for a medicine";

  PressRow(3);  // another row: the panel moves there
  EXPECT_EQ(List()->OpenRow(), 3);
  EXPECT_EQ(y(2), 465);
  EXPECT_EQ(y(3), 360);
  EXPECT_EQ(y(4), 255 - 467);
  EXPECT_EQ(List()->ContentHeight(), 6 * 105 + 467);
  // The panel's lower edge is at 360 - 467 = -107, so the offset is 390 + 107 - 233.5 = 263.5.
  EXPECT_FLOAT_EQ(bag->m_pScrollView->getContentOffset().y, 390 - (360 - 467) - 233.5f);

  PressRow(3);  // the same row again: closed
  EXPECT_EQ(List()->OpenRow(), -1);
  EXPECT_EQ(y(4), 255);
  EXPECT_FALSE(Shown(List()->m_pPanel));
  EXPECT_EQ(List()->ContentHeight(), 780);

  // The first row's panel would centre above the first row: held at 0.
  PressRow(0);
  // The panel's lower edge is at 675 - 467 = 208, and centring would ask for 390 - 208 - 233.5 =
  // -51.5, which is below the range.
  EXPECT_FLOAT_EQ(bag->m_pScrollView->getContentOffset().y, 0);
}

TEST_F(BagSceneTest, EquipmentPanelShowsItsAttributes) {
  MixedBag();
  Open();
  PressRow(3);  // the straw hat, grade 2
  EXPECT_EQ(List()->m_pAttribLabel->getString(), Text("text_jichu") + Mng().GetEquipAttrib(2) + " +6");
  // Two lines for three property places: kind 4 is written as a percentage, the unused place
  // leaves no blank line, and kind 1 is a plain number.
  EXPECT_EQ(List()->m_pAttribAddLabel->getString(), Text("text_attrib_add") + "\r\n" + Mng().GetEquipAttrib(4) +
                                                        " +5%\r\n" + Mng().GetEquipAttrib(1) + " +7");
  EXPECT_TRUE(Shown(ItemWithKey("btn_attrib_rand")));
  EXPECT_TRUE(Shown(ItemWithKey("btn_equip")));

  PressRow(0);  // the stick, grade 1, worn
  EXPECT_EQ(List()->m_pAttribAddLabel->getString(), Text("text_attrib_add_no"));
  EXPECT_FALSE(Shown(List()->m_pClearAddBtn));
  EXPECT_TRUE(Shown(ItemWithKey("btn_no_equip")));
}

TEST_F(BagSceneTest, UnknownKindsShowEmptyTexts) {
  SetBag({{kStick, 1, 0}});
  // Attribute kind 42 and added kind 9 have no name in the tables. The text must come out with an
  // empty name and keep its value.
  SPlayerEquipData& e = Record(0, 2, 10, 42, 9);
  e.m_AddProperty[0] = {9, 3};
  // A weapon kind the text table lacks.
  g_MainApp.m_LibMngData.m_ItemDataLib.m_ItemData[0].m_nEquipType = 17;
  Open();
  // The row's text was made during Open, so the table can be put back before the checks.
  g_MainApp.m_LibMngData.m_ItemDataLib.m_ItemData[0].m_nEquipType = 0;
  EXPECT_EQ(Rows(List())[0], Name(kStick) + "(), " + Text("text_nai") + " 10");
  PressRow(0);
  EXPECT_EQ(List()->m_pAttribLabel->getString(), Text("text_jichu") + " +9%");
  EXPECT_EQ(List()->m_pAttribAddLabel->getString(), Text("text_attrib_add") + "\r\n +3%");
}

TEST_F(BagSceneTest, UseSendsTheSlotAndTheAnswerRelists) {
  MixedBag();
  Open();
  PressRow(1);
  PressKey("btn_use");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_User);
  EXPECT_EQ(RequestInt(0), 1);
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  // The new count travels ahead of the answer in the same delivery, so the list has 2 bandages to
  // show once the answer is handled.
  Deliver({Body(MSG_STOC_Player_HP, {85}), Body(MSG_STOC_Item_Set, {1, kBandage, 2, -1}),
           Body(MSG_STOC_Item_User, {1, kBandage, 2, 0})});
  EXPECT_EQ(Mng().m_pLoadingLayer, nullptr);
  EXPECT_EQ(List()->OpenRow(), -1) << "a listing closes the panel";
  EXPECT_FLOAT_EQ(Mng().m_pBagScene->m_pScrollView->getContentOffset().y, 0) << "and the list is back in range";
  EXPECT_EQ(Rows(List())[1], Name(kBandage) + " (2)");
  EXPECT_NE(ShownLabel(Text("tip_item_use_suc")), nullptr) << "the toast";

  // Used up: the slot goes, the capacity label follows.
  Deliver({Body(MSG_STOC_Item_Del, {1}), Body(MSG_STOC_Item_User, {1, kBandage, 0, 0})});
  // Removing slot 1 closes the gap: the hat moves from slot 3 to slot 2, and the later answers
  // start from that bag.
  EXPECT_EQ(List()->RowCount(), 5);
  EXPECT_EQ(Mng().m_pBagScene->m_pBagNubLabel->getString(), Text("text_kongjian") + " 5/50");

  // Equipment: the toast names putting on.
  Deliver({Body(MSG_STOC_Equip_Set, {1, 1}), Body(MSG_STOC_Item_User, {1, kStrawHat, 1, 1})});
  EXPECT_NE(ShownLabel(Text("tip_item_use_suc_equip")), nullptr);
  // Refusals are tips.
  Deliver(Body(MSG_STOC_Item_User, {-2, kPack, 1, 0}));
  // The answer's first number is the result: 1 was success above, -2 means the bag is full, and 0
  // gives the general error.
  EXPECT_EQ(TipTextShown(), Text("tip_bag_full_item_user"));
  Deliver(Body(MSG_STOC_Item_User, {0, kPack, 1, 0}));
  EXPECT_EQ(TipTextShown(), Text("tip_item_use_error"));
}

TEST_F(BagSceneTest, DroppingAskesFirstForBetterEquipment) {
  MixedBag();
  Open();
  PressRow(5);  // rolling pin, grade 0: dropped at once
  PressKey("btn_del");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_Del);
  EXPECT_EQ(RequestInt(0), 5);
  EXPECT_EQ(RequestInt(1), kRollingPin);
  EXPECT_EQ(RequestInt(2), 1);
  // Despite its name, Item_Del_Error also reports success: 1 means the drop went through, and 0
  // further down brings up the failure tip.
  Deliver({Body(MSG_STOC_Item_Del, {5}), Body(MSG_STOC_Item_Del_Error, {1})});
  EXPECT_EQ(List()->RowCount(), 5);

  PressRow(1);  // bandages: at once, with the count
  PressKey("btn_del");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_Del);
  EXPECT_EQ(RequestInt(2), 3);
  Deliver(Body(MSG_STOC_Item_Del_Error, {0}));
  EXPECT_EQ(TipTextShown(), Text("tip_item_del_error"));
  CloseTip();

  PressRow(3);  // the hat, grade 2: asked first
  PressKey("btn_del");
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_ITEM_DEL);
  EXPECT_EQ(TipTextShown(), Name(kStrawHat) + "," + Text("tip_item_del"));
  EXPECT_TRUE(NoRequest());
  CloseTip();
  EXPECT_TRUE(NoRequest()) << "cancel only closes";
  // Cancelling left the panel open on the hat, so the button is pressed straight away. Another
  // PressRow(3) would close the panel.
  PressKey("btn_del");
  Tip()->onOK(nullptr);
  Step();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_Del);
  EXPECT_EQ(RequestInt(0), 3);
  EXPECT_EQ(RequestInt(1), kStrawHat);
}

TEST_F(BagSceneTest, TheConfirmationDropsOnlyWhatItAskedAbout) {
  MixedBag();
  Open();
  PressRow(3);
  PressKey("btn_del");
  ASSERT_EQ(Tip()->getType(), TipWnd::TIP_ITEM_DEL);
  // Meanwhile the server removes slot 0: the hat moves to slot 2, the box to 3.
  Deliver(Body(MSG_STOC_Item_Del, {0}));
  // The relisting must not take the question away with it, otherwise OK would have nothing to act
  // on.
  ASSERT_NE(Tip(), nullptr);
  Tip()->onOK(nullptr);
  Step();
  EXPECT_TRUE(NoRequest()) << "slot 3 now holds the box";
}

TEST_F(BagSceneTest, ADeletionUnderAnOpenPanelRelistsTheRows) {
  MixedBag();
  Open();
  PressRow(3);
  Deliver(Body(MSG_STOC_Item_Del, {1}));  // the bandages go
  EXPECT_EQ(List()->OpenRow(), -1);
  ASSERT_EQ(List()->RowCount(), 5);
  // The row carries the slot after the move. With the old index 3 it would act on the box.
  EXPECT_EQ(List()->Row(2)->m_nBagIndex, 2);
  EXPECT_EQ(Rows(List())[2], Name(kStrawHat) + ", " + Text("text_nai") + " 30");
  PressRow(2);
  PressKey("btn_equip");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Item_User);
  EXPECT_EQ(RequestInt(0), 2) << "the hat's slot now";
}

TEST_F(BagSceneTest, CultureCostsTenTimesTheGradePlusOne) {
  MixedBag();
  // The hat is grade 2, so the price is 10 * (2 + 1) = 30 gold. 29 is one short and is refused by
  // the client without asking the server; 30 is just enough.
  g_PlayerInfo.m_Attr.m_nGold = 29;
  Open();
  PressRow(3);
  PressKey("btn_attrib_rand");
  EXPECT_EQ(TipTextShown(), Text("tip_equip_culture_no_gold"));
  EXPECT_TRUE(NoRequest());
  CloseTip();

  g_PlayerInfo.m_Attr.m_nGold = 30;
  PressKey("btn_attrib_rand");
  ASSERT_EQ(NextRequest(), MSG_CTOS_Equip_Culture);
  EXPECT_EQ(RequestInt(0), 3);
  // The record arrives before the answer. Its tail reads grade 2, 30, main attribute 2 with 6,
  // then three added pairs: (0, 11) and two unused ones, so one added line is expected.
  Deliver({Body(MSG_STOC_Player_Gold, {0, 0}),
           Body(MSG_STOC_Player_BagEquip, {1, 1, 0, 0, 2, 30, 2, 6, 0, 11, -1, 0, -1, 0}),
           Body(MSG_STOC_Equip_Culture, {1})});
  EXPECT_EQ(List()->OpenRow(), 3) << "the panel stays and shows the new attributes";
  EXPECT_EQ(List()->m_pAttribAddLabel->getString(), Text("text_attrib_add") + "\r\n" + Mng().GetEquipAttrib(0) + " +11");
  EXPECT_NE(ShownLabel(Text("tip_equip_text") + "30" + Text("tip_equip_culture_ok")), nullptr);

  // An answer after a listing closed the panel only toasts.
  PressRow(3);
  // The panel was still open on row 3, so the press closed it. The answers that follow must not
  // open it again.
  EXPECT_EQ(List()->OpenRow(), -1);
  Deliver(Body(MSG_STOC_Equip_Culture, {1}));
  EXPECT_EQ(List()->OpenRow(), -1);
  Deliver(Body(MSG_STOC_Equip_Culture, {0}));
  EXPECT_EQ(TipTextShown(), Text("tip_server_error"));
}

TEST_F(BagSceneTest, BackGoesToTheMainScreen) {
  MixedBag();
  Open();
  BagList* list = List();
  ASSERT_NE(list, nullptr);
  PressKey("btn_back");
  Step();
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_EQ(Mng().m_pBagScene, nullptr);
  // The manager's pointer has to be cleared along with the scene, or it would point to a list that
  // is gone.
  EXPECT_EQ(Mng().m_pBagList, nullptr);
}

// The back key leaves the bag, equipment and synthesis screens while a
// request waits behind the loading layer; only a tutorial veil holds it.
TEST_F(BagSceneTest, TheBackKeyLeavesUnderTheLoadingLayerButNotUnderTheVeil) {
  MixedBag();
  // Functions instead of ready screens, because each one is shown twice: the back key leaves the
  // first, and the veil is tried on a fresh one.
  const std::vector<std::pair<const char*, std::function<eng::Node*()>>> screens = {
      {"bag", [&] { return Show(Mng().m_pBagScene); }},
      {"equipment", [&] { return Show(Mng().m_pEquipScene); }},
      {"synthesis", [&] { return Show(Mng().m_pEquipSynScene); }},
  };
  for (const auto& [name, show] : screens) {
    ASSERT_NE(show(), nullptr) << name;
    // The loading layer is raised directly, so no request or answer can take it down before the
    // key is pressed.
    Mng().onShowLoading();
    Step();
    ASSERT_NE(Mng().m_pLoadingLayer, nullptr) << name;
    m_Engine.backKey();
    Step(2);
    EXPECT_NE(Mng().m_pMainScene, nullptr) << name;
    EXPECT_EQ(Mng().m_pLoadingLayer, nullptr) << name << ": it left with the screen";
    EXPECT_FALSE(Mng().IsModalShown()) << name;

    eng::Node* screen = show();
    ASSERT_NE(screen, nullptr) << name;
    Mng().CreateHelpFlagLayer();
    // The veil is put into the tree by hand here, so that it lies on the screen under test.
    screen->addChild(Mng().m_pHelpFlagLayer);
    Step();
    m_Engine.backKey();
    Step(2);
    EXPECT_EQ(Mng().m_pMainScene, nullptr) << name << ": the veil holds the key";
    // Taken down and cleared before the next round, whose first half expects the back key to work.
    Mng().m_pHelpFlagLayer->removeFromParentAndCleanup(true);
    Mng().m_pHelpFlagLayer = nullptr;
  }
}

// A drag that starts on a row scrolls the list and opens nothing.
TEST_F(BagSceneTest, ADragOverARowOpensNothing) {
  std::vector<SSlot> many;
  // Twenty rows make 20 * 105 = 2100 points, far more than the window's 780. Up to seven rows
  // would fit and leave nothing to scroll.
  for (int i = 0; i < 20; ++i) many.push_back({kBandage, i + 1});
  SetBag(many);
  BagScene* bag = Open();
  const eng::Vec2 start = WorldOf(List()->Row(3)->m_pBtn) + eng::Vec2(100, 40);
  m_Engine.touchDown(start, 1);
  Step();
  // One move per frame, 12 points each, as a finger would drag. The sixth ends at 72, where the
  // touch is then lifted, so the release adds no movement.
  for (int i = 1; i <= 6; ++i) {
    m_Engine.touchMove(start + eng::Vec2(0, 12.f * static_cast<float>(i)), 1);
    Step();
  }
  m_Engine.touchUp(start + eng::Vec2(0, 72), 1);
  Step();
  EXPECT_EQ(List()->OpenRow(), -1);
  EXPECT_GT(bag->m_pScrollView->getContentOffset().y, 0);
}

TEST_F(BagSceneTest, TheTutorialHidesTheList) {
  MixedBag();
  // Set before Open, so that the screen is built with the tutorial step already in force.
  g_PlayerInfo.m_Attr.m_nHelpStep = 6;
  BagScene* bag = Open();
  ASSERT_NE(bag->m_pScrollView, nullptr);
  EXPECT_FALSE(Shown(bag->m_pScrollView));
  // The rows are still made, so Row(0) exists. They must be out of sight together with the scroll
  // view.
  EXPECT_FALSE(Shown(List()->Row(0)->m_pBtn)) << "nor can its rows be pressed";
}

}  // namespace
}  // namespace screentest
