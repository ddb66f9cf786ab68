// The spoils of a won fight: the items shown (up to five, by kind), picking
// one and the server's answers, the empty list, and the way back.
#include "screens/game/DropPickupScene.h"
#include "tests/screens/MainScreenFixture.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// Drives the pickup screen from a spoils list written straight into the global g_PlayerInfo, then
// checks the rows it builds and the messages it exchanges. A test fills the list with SetDrops
// before Open, because the rows are compared with what the list held at opening. Items then
// collects the row buttons, which are tapped and checked for text, place and visibility. The pick
// test also needs Connect first, since it reads requests off the wire and feeds answers back.
constexpr int kStick = 10001;  // equipment
constexpr int kBox = 10251;    // not equipment

class DropPickupTest : public GameScreenTest {
 protected:
  // Clears first because g_PlayerInfo outlives a single test. Slots fill from 0 without gaps, and
  // the list must fit m_DropItem; the longest used here has five entries.
  static void SetDrops(std::initializer_list<SDropItem> drops) {
    g_PlayerInfo.ClearDropItem();
    size_t i = 0;
    for (const SDropItem& d : drops) g_PlayerInfo.m_DropItem[i++] = d;
  }
  static SDropItem Drop(int id, int count, int durability = 0, int color = 0) {
    SDropItem d;
    d.m_nItemID = id;
    d.m_nCount = count;
    d.m_nDurability = durability;
    d.m_nColor = color;
    return d;
  }
  // The screen pointer is read after the step, once the scene change has landed. It is null if the
  // screen did not open, so callers assert on it before use.
  DropPickupScene* Open() {
    Director()->replaceScene(DropPickupScene::scene());
    Step();
    return Mng().m_pDropPickupScene;
  }
  static std::string Name(int id) { return g_MainApp.m_LibMngData.m_ItemDataLib.GetItemName(id); }
  // Skips empty slots, so a position in the result equals the slot number only while the list has
  // no gaps. The pick test relies on that when it compares items[1] with index 1 in the request.
  std::vector<eng::ImageMenuItem*> Items(DropPickupScene* s) {
    std::vector<eng::ImageMenuItem*> out;
    for (eng::ImageMenuItem* item : s->m_pItem)
      if (item) out.push_back(item);
    return out;
  }
};

TEST_F(DropPickupTest, ShowsEachSpoilByItsKindOneRowApart) {
  // Equipment shows its durability, 77, in place of a count, while the others show the count even
  // when it is 1. The colour 2 of the last one leaves no trace in its caption.
  SetDrops({Drop(kStick, 1, 77), Drop(kBox, 3), Drop(kBox, 1, 0, 2)});
  g_PlayerInfo.m_TouchMonster.m_nPlayer = 0;
  g_PlayerInfo.m_TouchMonster.m_nPic = 2;
  DropPickupScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  const auto items = Items(screen);
  ASSERT_EQ(items.size(), 3u);
  const std::string texts[] = {Name(kStick) + " " + Text("text_naijiu") + "77", Name(kBox) + " (3)",
                               Name(kBox) + " (1)"};
  for (size_t j = 0; j < items.size(); ++j) {
    // Rows step down by 100 from 602, so the three stand at 602, 502 and 402.
    EXPECT_EQ(items[j]->getPositionY(), 602 - 100 * static_cast<float>(j));
    EXPECT_EQ(items[j]->getPositionX(), 90);
    EXPECT_EQ(UiBuild::CaptionOf(items[j])->getString(), texts[j]);
  }
  EXPECT_EQ(ShownLabel(Text("text_no_drop")), nullptr);
  EXPECT_NE(ShownLabel(Text("text_pick_item")), nullptr);
  EXPECT_NE(m_Engine.findSprite("m_2.PNG"), nullptr) << "the defeated monster";
  RunBaseScreen();
}

TEST_F(DropPickupTest, FiveRowsFitBetweenThePortraitFrameAndTheHint) {
  SetDrops({Drop(kBox, 1), Drop(kBox, 2), Drop(kBox, 3), Drop(kBox, 4), Drop(kBox, 5)});
  DropPickupScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  const auto items = Items(screen);
  ASSERT_EQ(items.size(), 5u);
  eng::Sprite* frame = m_Engine.findSprite("die_xiang.png");
  eng::Sprite* header = m_Engine.findSprite("denglu_hao.png");
  eng::Label* hint = ShownLabel(Text("text_pick_item"));
  ASSERT_TRUE(frame && header && hint);
  const eng::Rect frameBox = WorldBox(frame);
  EXPECT_LT(frameBox.getMaxY(), WorldBox(header).getMinY()) << "the frame stays under the title";
  EXPECT_LT(WorldBox(m_Engine.findSprite("r_0.PNG")).getMinY(), frameBox.getMaxY());
  // Carries the lower edge of whatever was checked last: first the frame, then row after row. A
  // row whose top is higher than this edge overlaps its neighbour.
  float above = frameBox.getMinY();
  for (eng::ImageMenuItem* item : items) {
    const eng::Rect box = WorldBox(item);
    EXPECT_LE(box.getMaxY(), above) << UiBuild::CaptionOf(item)->getString();
    above = box.getMinY();
  }
  EXPECT_GE(above, WorldBox(hint).getMaxY()) << "the last row stays above the hint";
}

TEST_F(DropPickupTest, APickTakenHidesOnlyThatItemAFullBagSaysSo) {
  Connect();
  SetDrops({Drop(kStick, 1, 10), Drop(kBox, 2), Drop(kBox, 1)});
  DropPickupScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  const auto items = Items(screen);
  m_Engine.tapNode(items[1]);
  Step();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Drop_Item_Pick);
  // The request names the row by its zero-based slot, so the second row sends 1.
  EXPECT_EQ(RequestInt(0), 1);
  // The answer holds a result but no slot, so the client must remember which row it asked for.
  Deliver(Body(MSG_STOC_Drop_Item_Pick_Result, {1}));
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
  EXPECT_TRUE(Shown(items[0]));
  EXPECT_FALSE(Shown(items[1]));
  EXPECT_TRUE(Shown(items[2]));
  m_Engine.tapNode(items[1]);
  Step();
  EXPECT_TRUE(NoRequest()) << "a taken item cannot be picked again";

  m_Engine.tapNode(items[2]);
  Step();
  ASSERT_EQ(NextRequest(), MSG_CTOS_Drop_Item_Pick);
  // Still 2 although row 1 is gone: taking an item does not renumber the rows below it.
  EXPECT_EQ(RequestInt(0), 2);
  Deliver(Body(MSG_STOC_Drop_Item_Pick_Result, {-1}));
  ASSERT_NE(Mng().m_pTipWnd.get(), nullptr);
  EXPECT_EQ(Mng().m_pTipWnd->m_pTextLabel->getString(), Text("tip_bag_full"));
  EXPECT_TRUE(Shown(items[2]));
  // Closed by hand so that the null check below proves the answer 0 opened no tip of its own.
  Mng().onHideTipWnd();
  Deliver(Body(MSG_STOC_Drop_Item_Pick_Result, {0}));
  EXPECT_EQ(Mng().m_pTipWnd.get(), nullptr) << "other answers change nothing";
  EXPECT_TRUE(Shown(items[2]));
  RunBaseScreen();
}

TEST_F(DropPickupTest, NoSpoilsSaysSoAndBackLeadsToTheMainScreen) {
  SetDrops({});
  DropPickupScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(Items(screen).empty());
  EXPECT_NE(ShownLabel(Text("text_no_drop")), nullptr);
  m_Engine.backKey();
  Step();
  EXPECT_NE(Mng().m_pDropPickupScene, nullptr) << "no back key";
  eng::ImageMenuItem* back = nullptr;
  for (auto* item : FindAll<eng::ImageMenuItem>())
    if (UiBuild::CaptionOf(item) && UiBuild::CaptionOf(item)->getString() == Text("btn_back")) back = item;
  ASSERT_NE(back, nullptr);
  m_Engine.tapNode(back);
  Step(2);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  RunBaseScreen();
}

}  // namespace
}  // namespace screentest
