// The tutorial's veil: which step shows a hint on which screen, the copied
// buttons and their arrow, the item and weapon panels with their requests,
// the level-up notice inside the veil, and that nothing but the copy (not
// even the back key) works under it.
#include "tests/screens/MainScreenFixture.h"

#include <algorithm>

#include "engine/Actions.h"
#include "screens/game/HelpFlagLayer.h"
#include "screens/game/LevelUPLayer.h"
#include "screens/game/MapScene.h"
#include "screens/game/MoveScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/inventory/BagScene.h"
#include "screens/inventory/EquipListLayer.h"
#include "screens/inventory/EquipScene.h"
#include "widgets/HandMenu.h"
#include "widgets/TipLayer.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Walks the tutorial by setting its step, tapping the copied buttons inside the veil and
// delivering the server's answers, then checks the step, the requests and the screen reached.
// HelpStep is the player's stored step, while the layer's m_nStep says what the veil is showing;
// the two can differ while a panel is open. OnBase tests a veil alone on the base screen, and the
// later tests run it on the real screens. A change of screen can replace the held layer, so Held
// is read again after it.
class TutorialTest : public GameScreenTest {
 protected:
  static HelpFlagLayer* Held() { return Mng().m_pHelpFlagLayer; }
  // Returns a reference, so the tests both set and read the player's step through it.
  static int& HelpStep() { return g_PlayerInfo.m_Attr.m_nHelpStep; }

  // The one button the layer's menu holds.
  static eng::ImageMenuItem* Copy(HelpFlagLayer* layer, int index = 0) {
    // Gives null for a missing layer, a missing menu or too few buttons: index 1 in a menu of one
    // is null. Callers can thus assert on the result.
    if (!layer || !layer->m_pMenu || layer->m_pMenu->getChildrenCount() <= static_cast<size_t>(index)) return nullptr;
    return dynamic_cast<eng::ImageMenuItem*>(layer->m_pMenu->getChildren()[static_cast<size_t>(index)]);
  }
  // Anything that is not a sprite, null included, yields an empty name, which lets it serve as a
  // filter over all nodes.
  static std::string FrameOf(const eng::Node* image) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(image);
    return sprite ? sprite->getFrameName() : "";
  }
  // A layer for `step` on the base screen, as the scene manager adds one.
  HelpFlagLayer* OnBase(int step) {
    // The manager creates and holds the layer first. SetBtn then fills it before it joins the
    // scene, so it enters complete.
    Mng().CreateHelpFlagLayer();
    HelpFlagLayer* layer = Held();
    layer->SetBtn(step);
    m_pBase->addChild(layer);
    return layer;
  }
  // Puts the tour's weapon (item 10001, grade 2, durability 54) in bag slot 0.
  static void WeaponInFirstSlot() {
    // The slot and the equipment record are tied by the number 4: the slot names the record, and
    // the record carries the same number at index 4. Changing one without the other breaks the
    // link.
    PlayerBagInfo& bag = g_PlayerInfo.m_BagInfo;
    bag.m_BagItem[0].m_nItemID = 10001;
    bag.m_BagItem[0].m_nCount = 1;
    bag.m_BagItem[0].m_nEquipID = 4;
    bag.m_EquipData[4].m_nEquipID = 4;
    bag.m_EquipData[4].m_nPrice = 2;
    bag.m_EquipData[4].m_nDurability = 54;
  }
  // Dereferences the lookup at once, so it may be asked only for items the library has.
  const SItemData& Item(int id) { return *g_MainApp.m_LibMngData.m_ItemDataLib.GetItemData(id); }
  TipWnd* Tip() { return Mng().m_pTipWnd; }
};

// The copies: frames, where the bounding box lies, caption, and the arrow
// centred on the box's top edge whichever corner placed the copy.
TEST_F(TutorialTest, EachStepCopiesItsButtonWithTheArrowAboveIt) {
  const std::string area0 = g_MainApp.m_LibMngData.m_MapDataLib.GetMapNameByID(0);
  struct Case {
    int step;
    const char* normal;
    const char* selected;
    float x, y;  // the copy's lower-left corner; x < 0: right edge at 640; x == 0.5: centred
    std::string caption;
    eng::Color3B colour;
  };
  const eng::Color3B white = eng::kWhite, yellow = kCaptionYellow;
  const std::vector<Case> cases = {
      {2, "jue_1.png", "jue_2.png", 322, 97, Text("btn_bag"), white},
      {6, "fanhui_s1.png", "fanhui_s3.png", -1, 0, Text("btn_back"), yellow},
      {7, "jue_1.png", "jue_2.png", 0, -3, Text("btn_equip"), white},
      {8, "shuxing_1.png", "shuxing_2.png", -1, 357, Text("text_full"), white},
      {11, "fanhui_s1.png", "fanhui_s3.png", -1, 0, Text("btn_back"), yellow},
      {12, "jue_1.png", "jue_2.png", 0, 98, Text("btn_move"), white},
      {13, "denglu_hao.png", "denglu_hao.png", 8, 770, area0, white},
      {14, "tanniu_1.png", "tanniu_3.png", 0.5f, 132, Text("btn_attack"), white},
      {16, "tanniu_1.png", "tanniu_3.png", 36, 22, Text("btn_back"), yellow},
      {17, "jue_1.png", "jue_2.png", 161, 97, Text("btn_search"), white},
      {18, "tanniu_1.png", "tanniu_3.png", 0.5f, 162, Text("btn_pick"), white},
      {20, "tanniu_1.png", "tanniu_3.png", 36, 52, Text("btn_back"), yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    HelpFlagLayer* layer = OnBase(c.step);
    EXPECT_EQ(layer->m_nStep, c.step);
    EXPECT_EQ(layer->getOpacity(), 130);
    eng::ImageMenuItem* copy = Copy(layer);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(layer->m_pMenu->getChildrenCount(), 1u);
    EXPECT_EQ(FrameOf(copy->getNormalImage()), c.normal);
    EXPECT_EQ(FrameOf(copy->getSelectedImage()), c.selected);
    const eng::Rect box = WorldBox(copy);
    // Turns the table's x into a screen place. For a box 200 wide, -1 gives 440 and 0.5 gives 220,
    // while 322 stays as it is. The comparison with 0.5 is exact because a float holds that value
    // exactly.
    const float x = c.x < 0 ? 640 - box.size.width : c.x == 0.5f ? 320 - box.size.width / 2 : c.x;
    EXPECT_FLOAT_EQ(box.getMinX(), x);
    EXPECT_FLOAT_EQ(box.getMinY(), c.y);
    eng::Label* caption = UiBuild::CaptionOf(copy);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), c.caption);
    EXPECT_EQ(caption->getColor(), c.colour);
    ASSERT_NE(layer->m_pArrow, nullptr);
    EXPECT_EQ(layer->m_pArrow->getFrameName(), "lv_jt.png");
    const eng::Rect arrow = WorldBox(layer->m_pArrow);
    EXPECT_FLOAT_EQ(arrow.getMidX(), box.getMidX());
    // The arrow's lower edge touches the box's upper edge, so the arrow has to be placed from the
    // box and not from the copy's anchor.
    EXPECT_FLOAT_EQ(arrow.getMinY(), box.getMaxY());
    layer->removeFromParentAndCleanup(true);
    Step();
    // Removing the layer must also clear the manager's pointer, or the next round would start with
    // a stale one.
    EXPECT_EQ(Held(), nullptr);
  }
}

TEST_F(TutorialTest, ArrowSwingsThirtyPointsEachWayForever) {
  HelpFlagLayer* layer = OnBase(17);
  // The middle of the swing: the arrow is 30 below it at 0.5 s, 30 above at 1 s and 30 below again
  // at 1.5 s. The tolerance allows for frames that do not land exactly on the turning points.
  const float rest = layer->m_pArrow->getPositionY();
  StepFor(0.5f);
  EXPECT_NEAR(layer->m_pArrow->getPositionY(), rest - 30, 1.5f);
  StepFor(0.5f);
  EXPECT_NEAR(layer->m_pArrow->getPositionY(), rest + 30, 1.5f);
  StepFor(0.5f);
  EXPECT_NEAR(layer->m_pArrow->getPositionY(), rest - 30, 1.5f);
  // A new copy moves the same arrow.
  layer->SetBtn(6);
  // Counting inside the layer shows that the second SetBtn added no second arrow.
  EXPECT_EQ(m_Engine.findAll([](eng::Node* n) { return FrameOf(n) == "lv_jt.png"; }, layer).size(), 1u);
}

TEST_F(TutorialTest, OnlyTheCopyRespondsUnderTheVeil) {
  Connect();
  HelpStep() = 17;
  OnBase(17);
  Tap({80, 70});  // the base screen's button, clear of the copy

  EXPECT_EQ(m_nBaseTaps, 0) << "the veil swallows the touch";
  // A second touch on bare veil, away from any button, must not advance the tour either.
  Tap({600, 900});
  EXPECT_EQ(HelpStep(), 17);
  EXPECT_TRUE(NoRequest());
  m_Engine.tapNode(Copy(Held()));
  // One tap on the copy both advances the step and does the work of the real button, here the
  // search request.
  EXPECT_EQ(HelpStep(), 18);
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Map_Search);
}

// Which step shows what when the main screen enters.
TEST_F(TutorialTest, MainScreenEntranceShowsItsStepsOnly) {
  struct Case {
    int step;
    const char* caption;  // the copy's caption key; null: no veil
    const char* tip;      // the tip window's text key; null: none
  };
  const std::vector<Case> cases = {
      {1, nullptr, "help_1"},     {2, "btn_bag", nullptr},    {3, nullptr, nullptr},   {4, nullptr, nullptr},
      {5, "btn_ok", nullptr},     {6, nullptr, nullptr},      {7, "btn_equip", nullptr}, {8, nullptr, nullptr},
      {9, nullptr, nullptr},      {11, nullptr, nullptr},     {12, "btn_move", nullptr}, {13, nullptr, nullptr},
      {14, nullptr, nullptr},     {16, nullptr, nullptr},     {17, "btn_search", nullptr}, {18, nullptr, nullptr},
      {20, nullptr, nullptr},     {21, nullptr, "help_2"},    {22, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // Set before the main screen is shown, because entering it is what decides on the hint.
    HelpStep() = c.step;
    // Drops the previous round's main screen together with its veil, so a leftover hint cannot
    // pass for a new one.
    RunBaseScreen();
    ASSERT_NE(ShowMain(), nullptr);
    HelpFlagLayer* layer = Held();
    if (c.caption) {
      ASSERT_NE(layer, nullptr);
      // The level-up steps go on the running scene, the others on the screen.
      const eng::Node* parent = c.step == 5 ? static_cast<eng::Node*>(Running()) : Mng().m_pMainScene;
      EXPECT_EQ(layer->getParent(), parent);
      // Takes the last button of the menu, whatever their number, as that is the one the hint
      // points to.
      EXPECT_EQ(UiBuild::CaptionOf(Copy(layer, static_cast<int>(layer->m_pMenu->getChildrenCount()) - 1))->getString(),
                Text(c.caption));
    } else {
      EXPECT_EQ(layer, nullptr);
      EXPECT_TRUE(FindAll<HelpFlagLayer>().empty());
    }
    if (c.tip) {
      ASSERT_NE(Tip(), nullptr);
      EXPECT_EQ(Tip()->m_pTextLabel->getString(), Text(c.tip));
      // Without this the window would still be up when a later case expects none.
      Mng().onHideTipWnd();
    } else {
      EXPECT_EQ(Tip(), nullptr);
    }
  }
  RunBaseScreen();
}

// The welcome window leads to the bag copy; the closing one ends the tour.
TEST_F(TutorialTest, WelcomeAndClosingWindows) {
  HelpStep() = 1;
  ShowMain();
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_HELP_START);
  EXPECT_EQ(Tip()->m_pOKLabel->getString(), Text("btn_next"));
  // Calls the handler directly, so there is no need to wait for the opening animation before
  // pressing.
  Tip()->onOK(nullptr);
  Step();
  // The step moves on and the bag copy appears on the main screen without the screen being entered
  // again.
  EXPECT_EQ(HelpStep(), 2);
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(Held()))->getString(), Text("btn_bag"));
  m_Engine.tapNode(Copy(Held()));
  EXPECT_EQ(HelpStep(), 3);

  HelpStep() = 21;
  RunBaseScreen();
  ShowMain();
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_HELP_END);
  Tip()->onOK(nullptr);
  Step();
  // Step 0 stands for no tour, so the main screen stays without a veil from here on.
  EXPECT_EQ(HelpStep(), 0);
  EXPECT_EQ(Held(), nullptr);
}

// Steps 3 to 7: the tour's item, its panel and use button, the empty veil
// until the server answers, the level-up inside the veil, back to main.
TEST_F(TutorialTest, ItemPanelUseAndLevelUpThroughToTheEquipmentCopy) {
  Connect();
  HelpStep() = 3;
  HelpFlagLayer* layer = OnBase(3);
  eng::ImageMenuItem* item = Copy(layer);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getTag(), HelpFlagLayer::kItemTag);
  EXPECT_EQ(FrameOf(item->getNormalImage()), "geng_t.png");
  EXPECT_EQ(WorldOf(item), eng::Vec2(320, 800));
  EXPECT_EQ(UiBuild::CaptionOf(item)->getString(), Item(10260).m_szName);
  EXPECT_NE(m_Engine.findSprite("bian.png", item), nullptr);

  m_Engine.tapNode(item);
  // The layer shows step 4 now: the item's panel with its use button.
  EXPECT_EQ(layer->m_nStep, 4);
  EXPECT_FALSE(item->isEnabled());
  eng::Sprite* panel = m_Engine.findSprite("tanchu_bb.png", layer);
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(WorldBox(panel).getMaxY(), 960 - 120);
  eng::Label* desc = m_Engine.findLabel(Item(10260).m_szDesc, panel);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->getBoxSize(), eng::Size(480, 88));
  EXPECT_EQ(desc->getColor(), eng::kBlack);
  // Its place on the panel, unless that lies under the item button: then just below it.
  const float descTop = desc->toWorldSpace({0, 88}).y;
  // The lower of two places wins. If the panel's own place is at 700 and the item button's bottom
  // at 690, the text starts at 682.
  EXPECT_FLOAT_EQ(descTop, std::min(panel->toWorldSpace({0, 424}).y, WorldBox(item).getMinY() - 8));
  EXPECT_FLOAT_EQ(desc->toWorldSpace({0, 0}).x, panel->toWorldSpace({100, 0}).x);
  // The use button joins the item copy in the same menu, so it is the second child there.
  eng::ImageMenuItem* use = Copy(layer, 1);
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(WorldOf(use), eng::Vec2(420, 460));
  EXPECT_EQ(UiBuild::CaptionOf(use)->getString(), Text("btn_use"));
  // The arrow has left the item and now points to the button to press next.
  EXPECT_FLOAT_EQ(WorldBox(layer->m_pArrow).getMidX(), WorldBox(use).getMidX());

  m_Engine.tapNode(item);
  EXPECT_TRUE(NoRequest()) << "the item copy is disabled once its panel shows";
  m_Engine.tapNode(use);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Help_Item_Use);
  // The layer loses its children but stays in place, and it still swallows touches. The tap on the
  // base button below confirms this.
  EXPECT_EQ(layer->getChildrenCount(), 0u) << "an empty veil waits for the answer";
  EXPECT_EQ(Held(), layer);
  ASSERT_EQ(FindAll<TipLayer>().size(), 1u);
  EXPECT_NE(m_Engine.findLabel(Text("tip_item_use_suc")), nullptr);
  m_Engine.tapNode(m_pBaseItem);
  EXPECT_EQ(m_nBaseTaps, 0);

  Deliver(Body(MSG_STOC_Help_Item_Use));
  // The step advances with the server's answer, not with the tap on the use button.
  EXPECT_EQ(HelpStep(), 5);
  ASSERT_NE(layer->m_pLevelUP, nullptr);
  EXPECT_EQ(layer->m_pLevelUP->getParent(), layer);
  // The notice brings its own menu. Hiding it leaves the veil's copy as the one OK button to
  // press.
  EXPECT_FALSE(layer->m_pLevelUP->m_pMenu->isVisible()) << "the notice's own OK gives way to the copy";
  eng::ImageMenuItem* ok = Copy(layer);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getTag(), HelpFlagLayer::kOKTag);
  EXPECT_FLOAT_EQ(WorldBox(ok).getMinY(), 100);
  EXPECT_FLOAT_EQ(WorldBox(ok).getMidX(), 320);

  m_Engine.tapNode(ok);
  // OK removes the notice and puts the back copy in its place on the same layer.
  EXPECT_EQ(layer->m_pLevelUP, nullptr);
  EXPECT_TRUE(FindAll<LevelUPLayer>().empty());
  eng::ImageMenuItem* back = Copy(layer);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(back)->getString(), Text("btn_back"));
  EXPECT_EQ(layer->m_pMenu->getChildrenCount(), 1u);
  m_Engine.tapNode(back);
  Step();
  // Going back completes step 6, so the main screen enters at step 7 and shows the equipment copy.
  EXPECT_EQ(HelpStep(), 7);
  ASSERT_NE(Mng().m_pMainScene, nullptr) << "back goes to the main screen";
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(Held()->getParent(), Mng().m_pMainScene);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(Held()))->getString(), Text("btn_equip"));
  EXPECT_TRUE(NoRequest()) << "the tour never sends its step";
}

// Steps 8 to 11: the weapon of bag slot 0, its panel and equip button.
TEST_F(TutorialTest, WeaponPanelAndEquip) {
  Connect();
  WeaponInFirstSlot();
  HelpStep() = 8;
  HelpFlagLayer* layer = OnBase(8);
  // The tap on the slot copy replaces it with the weapon button, which is step 9.
  m_Engine.tapNode(Copy(layer));
  EXPECT_EQ(layer->m_nStep, 9);
  eng::ImageMenuItem* weapon = Copy(layer);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(layer->m_pMenu->getChildrenCount(), 1u) << "the slot copy made way";
  EXPECT_EQ(weapon->getTag(), HelpFlagLayer::kItemTag);
  EXPECT_EQ(WorldBox(weapon).origin, eng::Vec2(84, 640));
  const SItemData& stick = Item(10001);
  eng::Label* label = UiBuild::CaptionOf(weapon);
  ASSERT_NE(label, nullptr);
  // The expected text is the name, the weapon kind in brackets and then the durability, which
  // comes from equipment record 4 and not from the item data.
  EXPECT_EQ(label->getString(), std::string(stick.m_szName) + "(" + Mng().GetEquipType(stick.m_nEquipType) + "), " +
                                    Text("text_nai") + " 54");
  // The colour follows the 2 that WeaponInFirstSlot stores in the record's m_nPrice.
  EXPECT_EQ(label->getColor(), (eng::Color3B{0, 153, 255})) << "grade 2";

  m_Engine.tapNode(weapon);
  EXPECT_EQ(layer->m_nStep, 10);
  EXPECT_FALSE(weapon->isEnabled());
  eng::Sprite* panel = m_Engine.findSprite("tanchu_bb.png", layer);
  ASSERT_NE(panel, nullptr);
  // The panel hangs from the top of the 960-high screen, raised by half the weapon button. A panel
  // 500 high and a button 80 high give 960 - 500 + 40 = 500.
  const float panelY = 960 - panel->getContentSize().height + weapon->getContentSize().height / 2;
  EXPECT_FLOAT_EQ(WorldOf(panel).y, panelY);
  eng::Label* desc = m_Engine.findLabel(stick.m_szDesc, panel);
  ASSERT_NE(desc, nullptr);
  // At least 8 points must stay free between the weapon button and the text, which may also sit
  // lower.
  EXPECT_LE(desc->toWorldSpace({0, 88}).y, WorldBox(weapon).getMinY() - 8) << "clear of the weapon button";
  eng::ImageMenuItem* equip = Copy(layer, 1);
  ASSERT_NE(equip, nullptr);
  // The equip button is placed relative to the panel, so it moves with a panel of another height.
  EXPECT_EQ(WorldOf(equip), eng::Vec2(420, panelY - 180));
  EXPECT_EQ(UiBuild::CaptionOf(equip)->getString(), Text("btn_equip"));
  m_Engine.tapNode(equip);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Help_Equip_Use);
  // As with the item, the emptied veil holds the screen until the answer arrives.
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_NE(m_Engine.findLabel(Text("tip_item_use_suc_equip")), nullptr);

  Deliver(Body(MSG_STOC_Help_Equip_Use));
  EXPECT_EQ(HelpStep(), 10);
  ASSERT_NE(layer->m_pLevelUP, nullptr);
  // The first tap closes the level-up notice, the second one below takes the back copy to the main
  // screen and step 12.
  m_Engine.tapNode(Copy(layer));
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), Text("btn_back"));
  m_Engine.tapNode(Copy(layer));
  Step();
  EXPECT_EQ(HelpStep(), 12);
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(Held()))->getString(), Text("btn_move"));
}

// An unknown item in slot 0: the assertion box and no weapon button; the
// armour label form without the weapon kind.
TEST_F(TutorialTest, WeaponStepWithAnUnknownItemOrArmour) {
  // A number the item library does not know. The lookup must fail into the assertion box rather
  // than build a button without data.
  g_PlayerInfo.m_BagInfo.m_BagItem[0].m_nItemID = 99999;
  HelpFlagLayer* layer = OnBase(8);
  m_Engine.tapNode(Copy(layer));
  EXPECT_EQ(layer->m_pMenu->getChildrenCount(), 0u);
  EXPECT_EQ(m_pBox->shown().size(), 1u);
  layer->removeFromParentAndCleanup(true);
  Step();

  // An armour piece (slot 2), with no equipment record: the box, an empty label.
  const SItemData* armour = nullptr;
  // Searches the library for the first fitting piece, so the test does not depend on a particular
  // item number. The loop ends as soon as one is found.
  for (int i = 0; i < g_MainApp.m_LibMngData.m_ItemDataLib.m_nItemCount && !armour; ++i) {
    const SItemData* d = g_MainApp.m_LibMngData.m_ItemDataLib.GetItemByIndex(i);
    if (d->m_nType == 1 && d->m_nEquipPos == 2) armour = d;
  }
  ASSERT_NE(armour, nullptr);
  g_PlayerInfo.m_BagInfo.m_BagItem[0].m_nItemID = armour->m_nID;
  // The item itself is known, but it names no equipment record, so the label has no durability to
  // show.
  g_PlayerInfo.m_BagInfo.m_BagItem[0].m_nEquipID = -1;
  layer = OnBase(9);
  // Called directly to build the weapon button without going through the slot copy of step 8.
  layer->ShowEquipLayer();
  ASSERT_NE(Copy(layer), nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), "");
  // One box from each half of the test: the unknown item and the missing record.
  EXPECT_EQ(m_pBox->shown().size(), 2u);
}

// Steps 14 and 18 show only on their own screen; steps 5/10/15/19 go on the
// running scene when no layer is held.
TEST_F(TutorialTest, EncounterStepsNeedTheirScreen) {
  for (int step : {14, 18}) {
    HelpStep() = step;
    // The call still returns 1 although nothing is shown, so its result does not tell whether a
    // veil was made.
    EXPECT_EQ(Mng().IsShowHelp(), 1);
    EXPECT_EQ(Held(), nullptr) << "no layer is made for a screen that is not showing";
    EXPECT_TRUE(FindAll<HelpFlagLayer>().empty());
  }
  HelpStep() = 15;
  Mng().IsShowHelp();
  ASSERT_NE(Held(), nullptr);
  // No layer was held beforehand, so one has to be created and added to the running scene for the
  // level-up notice.
  EXPECT_EQ(Held()->getParent(), Running());
  EXPECT_EQ(Copy(Held())->getTag(), HelpFlagLayer::kOKTag);
  EXPECT_NE(Held()->m_pLevelUP, nullptr);
}

// The back key does nothing while a veil is up; without one it asks to log out.
TEST_F(TutorialTest, BackKeyOnTheMainScreenIsIgnoredUnderTheVeil) {
  HelpStep() = 12;
  ShowMain();
  ASSERT_NE(Held(), nullptr);
  // The veil counts as modal, which goes together with the back key being ignored.
  EXPECT_TRUE(Mng().IsModalShown());
  m_Engine.backKey();
  EXPECT_EQ(Tip(), nullptr);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  // Takes away the veil alone. The same key on the same screen then raises the logout question, so
  // the veil was what held it back.
  Held()->removeFromParentAndCleanup(true);
  Step();
  EXPECT_FALSE(Mng().IsModalShown());
  m_Engine.backKey();
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_LOGOUT);
  Mng().onHideTipWnd();
}

TEST_F(TutorialTest, StrayTourAnswersOutsideTheTourChangeNothing) {
  // No tour is running, so an answer that arrives now has no veil to act on and must not make one.
  HelpStep() = 0;
  ShowMain();
  Connect();
  for (uint32_t answer : {MSG_STOC_Help_Item_Use, MSG_STOC_Help_Equip_Use}) {
    Deliver(Body(answer));
    Step();
    EXPECT_EQ(HelpStep(), 0) << answer;
    EXPECT_FALSE(Mng().IsModalShown()) << answer;
    EXPECT_TRUE(FindAll<HelpFlagLayer>().empty()) << answer;
    EXPECT_TRUE(FindAll<LevelUPLayer>().empty()) << answer;
  }
  // An invisible modal left behind by the answers would block this key, so the logout question
  // shows that none remains.
  m_Engine.backKey();
  ASSERT_NE(Tip(), nullptr) << "the back key still asks to log out";
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_LOGOUT);
  Mng().onHideTipWnd();
}

// The hints on the real bag and equipment screens: the copies lead there,
// the hint shows on entrance, the equipment list opens inside the veil, and
// the weapon put on shows in its slot once the level-up is closed.
TEST_F(TutorialTest, BagAndEquipmentScreensCarryTheirHints) {
  // Connected from the start, because the equip button further down sends a request that is read
  // back.
  Connect();
  WeaponInFirstSlot();
  // The tour's item goes in slot 1 beside the weapon, so the real bag screen holds what its hint
  // copies.
  g_PlayerInfo.m_BagInfo.m_BagItem[1].m_nItemID = 10260;
  g_PlayerInfo.m_BagInfo.m_BagItem[1].m_nCount = 1;
  HelpStep() = 2;
  ShowMain();
  m_Engine.tapNode(Copy(Held()));
  Step();
  EXPECT_EQ(HelpStep(), 3);
  ASSERT_NE(Mng().m_pBagScene, nullptr) << "the bag copy opens the bag screen";
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(Held()->getParent(), Mng().m_pBagScene);
  EXPECT_EQ(Copy(Held())->getTag(), HelpFlagLayer::kItemTag);
  m_Engine.backKey();
  EXPECT_NE(Mng().m_pBagScene, nullptr) << "the back key does nothing under the veil";

  // Jumps ahead to the equipment hint. The steps between are covered by the item panel test on the
  // base screen.
  HelpStep() = 7;
  ShowMain();
  m_Engine.tapNode(Copy(Held()));
  Step();
  EXPECT_EQ(HelpStep(), 8);
  EquipScene* equip = Mng().m_pEquipScene;
  ASSERT_NE(equip, nullptr) << "the equipment copy opens the equipment screen";
  HelpFlagLayer* layer = Held();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), equip);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), Text("text_full"));
  m_Engine.backKey();
  EXPECT_EQ(Mng().m_pEquipScene, equip);

  m_Engine.tapNode(Copy(layer));
  ASSERT_NE(layer->m_pEquipList, nullptr);
  EXPECT_EQ(layer->m_pEquipList->getParent(), layer) << "the list opens inside the veil";
  // A z order below 0 draws the list behind the copies, which stay visible and on top.
  EXPECT_EQ(layer->m_pEquipList->getZOrder(), -1);
  // The first tap is on the weapon button and opens its panel. The second, at index 1, is on the
  // equip button that the panel adds.
  m_Engine.tapNode(Copy(layer));
  m_Engine.tapNode(Copy(layer, 1));
  EXPECT_EQ(NextRequest(), MSG_CTOS_Help_Equip_Use);

  // Taken before the answers arrive, to tell a redrawn slot from an untouched one.
  const std::string before = UiBuild::CaptionOf(equip->m_pSlotBtn[0])->getString();
  // Both messages come in one delivery: the first puts equipment record 4 on, the second raises
  // the level-up notice. The model has therefore changed while the slot behind the notice still
  // shows its old text.
  Deliver({Body(MSG_STOC_Equip_Set, {0, 4}), Body(MSG_STOC_Help_Equip_Use)});
  EXPECT_EQ(HelpStep(), 10);
  EXPECT_EQ(UiBuild::CaptionOf(equip->m_pSlotBtn[0])->getString(), before) << "redrawn only once OK is pressed";
  m_Engine.tapNode(Copy(layer));
  // Closing the notice is what redraws the slot, so the caption has to differ from the saved one
  // by now.
  EXPECT_NE(UiBuild::CaptionOf(equip->m_pSlotBtn[0])->getString(), before);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), Text("btn_back"));
  m_Engine.tapNode(Copy(layer));
  Step();
  EXPECT_EQ(HelpStep(), 12);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
}

// Steps 12 to 0: the travel copy to the map, area 0 with its travel window,
// the attack on the combat screen and its level-up, back to the search copy,
// the pick-up on the item screen and its level-up, the closing window.
TEST_F(TutorialTest, TravelFightSearchAndPickUpToTheEnd) {
  Connect();
  HelpStep() = 12;
  ShowMain();
  m_Engine.tapNode(Copy(Held()));
  Step();
  // The step advances with the tap, so the map screen already enters at step 13 and shows the
  // area's copy.
  EXPECT_EQ(HelpStep(), 13);
  ASSERT_NE(Mng().m_pMapScene, nullptr) << "the travel copy opens the map";
  ASSERT_NE(Held(), nullptr);
  EXPECT_EQ(Held()->getParent(), Mng().m_pMapScene);
  m_Engine.backKey();
  EXPECT_NE(Mng().m_pMapScene, nullptr) << "the back key does nothing under the veil";
  HelpFlagLayer* layer = Held();
  m_Engine.tapNode(Copy(layer));
  // The veil stays under the travel window, but the arrow is hidden because the next press is in
  // that window.
  EXPECT_FALSE(layer->m_pArrow->isVisible());
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getType(), TipWnd::TIP_HELP_MOVE);
  EXPECT_EQ(Tip()->m_pTextLabel->getString(), Text("tip_move_ok"));
  // Lets the window finish opening, as its OK button is tapped here by a real touch and not
  // through the handler.
  StepFor(0.4f);
  m_Engine.tapNode(Tip()->m_pOKLabel);
  Step();
  EXPECT_EQ(HelpStep(), 14);
  ASSERT_EQ(NextRequest(), MSG_CTOS_Move);
  // The request carries the number of the area, which for the tour's copy is 0.
  EXPECT_EQ(RequestInt(0), 0) << "to area 0";
  EXPECT_NE(Mng().m_pMoveScene, nullptr);

  // The arrival's monster: the combat screen shows the attack copy.
  STouchMonster& mon = g_PlayerInfo.m_TouchMonster;
  // No server answers in this test, so it fills in the monster itself and puts up the combat
  // screen by hand. Clear comes first, so nothing of an earlier encounter remains.
  mon.Clear();
  mon.m_nMove = 1;
  mon.m_nPlayer = 0;
  mon.m_nAmbush = 0;
  mon.m_nHP = mon.m_nMaxHP = 20;
  mon.m_nLV = 1;
  // Bounded by the size of the field, so the name is cut and still terminated if it is too long.
  std::snprintf(mon.m_szName, sizeof mon.m_szName, "Crab");
  Director()->replaceScene(TouchMonsterScene::scene());
  Step();
  TouchMonsterScene* combat = Mng().m_pTouchMonsterScene;
  ASSERT_NE(combat, nullptr);
  layer = Held();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), combat);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), Text("btn_attack"));
  m_Engine.tapNode(Copy(layer));
  // The tap advances to step 15 at once. The level-up notice of that step waits for the fight's
  // answer.
  EXPECT_EQ(HelpStep(), 15);
  EXPECT_NE(Mng().m_pLoadingLayer, nullptr);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Touch_Attack);
  Deliver(Body(MSG_STOC_Touch_Attack, {-1, 20, 1, 0, 0, 0, 0, 15}));
  // The combat screen keeps the same layer throughout, so the pointer taken before the attack is
  // still good.
  ASSERT_EQ(Held(), layer);
  ASSERT_NE(layer->m_pLevelUP, nullptr) << "the won fight's level-up inside the veil";
  EXPECT_EQ(layer->m_pMenu->getChildrenCount(), 1u) << "the attack copy made way";
  // Closes the notice, after which the back copy is the first button of the menu.
  m_Engine.tapNode(Copy(layer));
  eng::ImageMenuItem* back = Copy(layer);
  // The same corner as step 16 has in the table of copies.
  EXPECT_EQ(WorldBox(back).origin, eng::Vec2(36, 22));
  m_Engine.tapNode(back);
  Step();
  // Leaving the fight completes step 16, and the main screen enters with the search copy of step
  // 17.
  EXPECT_EQ(HelpStep(), 17);
  EXPECT_TRUE(NoRequest()) << "leaving the fight sends nothing";
  ASSERT_NE(Mng().m_pMainScene, nullptr);

  // The search copy, the item screen's pick-up copy, its level-up.
  ASSERT_NE(Held(), nullptr);
  m_Engine.tapNode(Copy(Held()));
  // The search both sends its request and advances to step 18, which shows on the item screen.
  EXPECT_EQ(HelpStep(), 18);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Map_Search);
  STouchItemData& item = g_PlayerInfo.m_TouchItem;
  // The found item is set up by hand as well, before the scene is built, because the screen reads
  // it when it enters.
  item.Clear();
  item.m_nMove = 0;
  item.m_nItemID = 10302;
  item.m_nCount = 1;
  Director()->replaceScene(TouchItemScene::scene());
  Step();
  ASSERT_NE(Mng().m_pTouchItemScene, nullptr);
  layer = Held();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getParent(), Mng().m_pTouchItemScene);
  EXPECT_EQ(UiBuild::CaptionOf(Copy(layer))->getString(), Text("btn_pick"));
  m_Engine.backKey();
  EXPECT_NE(Mng().m_pTouchItemScene, nullptr) << "the back key does nothing under the veil";
  m_Engine.tapNode(Copy(layer));
  // As with the attack, the step advances with the tap and the notice comes with the answer.
  EXPECT_EQ(HelpStep(), 19);
  EXPECT_EQ(NextRequest(), MSG_CTOS_Touch_Item_Pick);
  Deliver(Body(MSG_STOC_Touch_Item_Pick_Result, {1}));
  // The notice sits inside this screen's veil, so leaving the screen on the answer would take it
  // away before OK is pressed.
  EXPECT_NE(Mng().m_pTouchItemScene, nullptr) << "the tour stays on the item screen";
  ASSERT_NE(layer->m_pLevelUP, nullptr);
  m_Engine.tapNode(Copy(layer));
  back = Copy(layer);
  // The corner of step 20. Its back copy lies 30 points higher than the one on the combat screen.
  EXPECT_EQ(WorldBox(back).origin, eng::Vec2(36, 52));
  m_Engine.tapNode(back);
  Step();
  // The back copy completes step 20, and entering the main screen at step 21 opens the closing
  // window by itself.
  EXPECT_EQ(HelpStep(), 21);
  ASSERT_NE(Mng().m_pMainScene, nullptr);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->m_pTextLabel->getString(), Text("help_2"));
  Tip()->onOK(nullptr);
  Step();
  EXPECT_EQ(HelpStep(), 0) << "the tour is over";
}

}  // namespace
}  // namespace screentest
