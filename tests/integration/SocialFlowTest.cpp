// Chat, rankings, the shop and gift codes on the real programs: two players
// talk on their chat screens and find each other on the kill list; a player
// buys an item for gold and gold for (simulated) money and redeems a gift
// code, and what the server stored agrees with what the screens showed.
#include <map>

#include "data/ItemDataLib.h"
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/ServerDb.h"

namespace integ {
namespace {

constexpr const char* kSocialConfig =
    "start_tili = 90\n"
    "start_gold = 100\n"
    "chat_min_interval_ms = 0\n"
    "chat_gold_cost = 1\n"
    "announcement = Integration notice\n"
    "gift_code = WELCOME 88 10302:3 10251:1\n";

// The first row's buy button of the shop list, in the window (its centre at
// 482 + w / 2 across, 464 + 10 + h / 2 up the list, the list at 86).
constexpr const char* kTapFirstBuy = "tap 552 592";

// An item's name from the packaged item table.
std::string ItemName(int id) {
  static const ItemDataLib items = [] {
    ItemDataLib lib;
    lib.LoadItemDataBin(LW_TEST_ASSET_DIR "/ItemData.dat");
    return lib;
  }();
  const char* name = items.GetItemName(id);
  return name ? name : "";
}

class SocialFlowTest : public IntegrationTest {
 protected:
  SocialFlowTest() : IntegrationTest(kSocialConfig) {}

  // Item id -> count, summed over the slots.
  std::map<int, int> Bag(const std::string& name) {
    std::map<int, int> out;
    for (const auto& [item, count] : ReadBag(m_Server.DbPath(), name)) out[item] += count;
    return out;
  }
};

TEST_F(SocialFlowTest, TwoPlayersChatOnTheChatScreenAndMeetOnTheKillList) {
  Player a("social-device-a"), b("social-device-b");
  ASSERT_TRUE(IntoWorld(a, "Alpha"));
  ASSERT_TRUE(IntoWorld(b, "Beta"));
  for (Player* p : {&a, &b}) {
    ASSERT_TRUE(p->Do("tap-text " + T("btn_chat")));
    ASSERT_TRUE(p->Expect(T("btn_send")));
  }
  ASSERT_TRUE(a.Say("hello beta"));
  ASSERT_TRUE(a.ExpectLine("[" + T("text_chat") + "]:hello beta")) << "the own line is logged at once";
  ASSERT_TRUE(b.ExpectLine("[Alpha]:[hello beta]"));
  ASSERT_TRUE(b.Say("你好，阿尔法"));
  ASSERT_TRUE(a.ExpectLine("[Beta]:[你好，阿尔法]"));
  // The world tab keeps both; the system tab shows neither.
  ASSERT_TRUE(a.Do("tap-text " + T("btn_sys")));
  ASSERT_TRUE(a.Do("wait 0.1"));
  EXPECT_FALSE(a.Shows("[Beta]:[你好，阿尔法]"));
  ASSERT_TRUE(a.Do("tap-text " + T("btn_world")));
  ASSERT_TRUE(a.ExpectLine("[Beta]:[你好，阿尔法]"));

  for (Player* p : {&a, &b}) {
    ASSERT_TRUE(p->Do("tap-text " + T("btn_back")));
    ASSERT_TRUE(p->Expect(T("btn_league")));
    ASSERT_TRUE(p->Do("tap-text " + T("btn_league")));
    ASSERT_TRUE(p->Expect(T("tip_rank_no_more")));
    EXPECT_TRUE(p->Shows("Alpha"));
    EXPECT_TRUE(p->Shows("Beta"));
    EXPECT_TRUE(p->Shows(T("text_state_zc")));
  }
  // One gold a line: the disk and the main screen agree.
  EXPECT_EQ(ReadRole(m_Server.DbPath(), "Alpha")->gold, 99);
  ASSERT_TRUE(a.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(a.ExpectLine("99"));
  EXPECT_EQ(a.Quit(), 0);
  EXPECT_EQ(b.Quit(), 0);
}

TEST_F(SocialFlowTest, ShopPaymentAndGiftAgreeWithTheDisk) {
  Player p("social-device-buyer");
  ASSERT_TRUE(IntoWorld(p, "Buyer", {"--payment", "approve"}));
  const std::map<int, int> before = Bag("Buyer");
  ASSERT_TRUE(p.Do("tap-text " + T("btn_shop")));
  ASSERT_TRUE(p.Expect(T("btn_buy")));

  // An item for gold: the first offer of the item page (20 gold).
  ASSERT_TRUE(p.Do(kTapFirstBuy));
  ASSERT_TRUE(p.CloseTip(T("tip_buy_shop_suc")));
  ASSERT_TRUE(p.ExpectLine("80"));

  // Gold for money: the first package, paid by the simulator a second later.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_gold")));
  ASSERT_TRUE(p.Expect(T("android_shop_01")));
  ASSERT_TRUE(p.Do(kTapFirstBuy));
  ASSERT_TRUE(p.CloseTip(T("tip_buy_gold_suc")));
  ASSERT_TRUE(p.ExpectLine("1110"));
  ASSERT_TRUE(p.Do("wait 1.5"));
  EXPECT_EQ(ReadPurchases(m_Server.DbPath(), "Buyer"), (std::pair<int, long long>{1, 1030})) << "credited once";

  // A gift code, then the same again.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao")));
  ASSERT_TRUE(p.Expect(T("text_libao_ttf")));
  ASSERT_TRUE(p.Fill(0, "WELCOME", 0));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao_get")));
  ASSERT_TRUE(p.Expect(T("tip_libao_item_list")));
  ASSERT_TRUE(p.Expect("]x3"));
  ASSERT_TRUE(p.ExpectLine("[" + T("text_gold") + "]x88"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(p.ExpectLine("1198"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao")));
  ASSERT_TRUE(p.Fill(0, "WELCOME", 0));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_libao_get")));
  ASSERT_TRUE(p.CloseTip(T("tip_libao_id_error")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.Expect(T("btn_shop")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));

  // What the server stored is what the screens said.
  ASSERT_TRUE(p.ExpectLine("1198"));
  EXPECT_EQ(ReadRole(m_Server.DbPath(), "Buyer")->gold, 1198);
  std::map<int, int> after = Bag("Buyer");
  std::map<int, int> expected = before;
  expected[10302] += 4;
  expected[10251] += 1;
  EXPECT_EQ(after, expected);
  EXPECT_EQ(ReadGifts(m_Server.DbPath(), "Buyer"), (std::vector<std::string>{"WELCOME"}));
  EXPECT_EQ(ReadPurchases(m_Server.DbPath(), "Buyer"), (std::pair<int, long long>{1, 1030}));
  // And the bag screen lists the stacks the disk holds.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_bag")));
  for (const auto& [item, count] : ReadBag(m_Server.DbPath(), "Buyer")) {
    if (item != 10302 && item != 10251) continue;
    EXPECT_TRUE(p.Expect(ItemName(item) + " (" + std::to_string(count) + ")"));
  }
  EXPECT_EQ(p.Quit(), 0);
}

TEST_F(SocialFlowTest, DeclinedAndUnansweredPaymentsCreditNothing) {
  Player declined("social-device-declined"), pending("social-device-pending");
  ASSERT_TRUE(IntoWorld(declined, "Decliner", {"--payment", "decline"}));
  ASSERT_TRUE(IntoWorld(pending, "Waiter", {"--payment", "pending"}));
  for (Player* p : {&declined, &pending}) {
    ASSERT_TRUE(p->Do("tap-text " + T("btn_shop")));
    ASSERT_TRUE(p->Expect(T("btn_buy")));
    ASSERT_TRUE(p->Do("tap-text " + T("btn_gold")));
    ASSERT_TRUE(p->Expect(T("android_shop_01")));
    ASSERT_TRUE(p->Do(kTapFirstBuy));
    ASSERT_TRUE(p->Do("wait 2"));
    ASSERT_TRUE(p->Do(kTapFirstBuy));  // a second tap: a new payment only once the first has ended
    ASSERT_TRUE(p->Do("wait 2"));
    EXPECT_FALSE(p->Shows(T("tip_buy_gold_suc")));
    EXPECT_TRUE(p->Shows("100")) << "the gold label is unchanged";
  }
  for (const char* name : {"Decliner", "Waiter"}) {
    EXPECT_EQ(ReadPurchases(m_Server.DbPath(), name), (std::pair<int, long long>{0, 0})) << name;
    EXPECT_EQ(ReadRole(m_Server.DbPath(), name)->gold, 100) << name;
  }
  // What each client's log says of its payments.
  EXPECT_NE(declined.C().LogText().find("answer \"decline\""), std::string::npos);
  EXPECT_NE(pending.C().LogText().find("still under way"), std::string::npos) << "the second tap started nothing";
  EXPECT_EQ(declined.Quit(), 0);
  EXPECT_EQ(pending.Quit(), 0);
}

}  // namespace
}  // namespace integ
