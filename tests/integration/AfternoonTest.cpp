// An afternoon of play, one command at a time: two real clients against the
// real server. The first player's new role follows the whole tutorial; the
// second joins (its tour skipped on disk while the server is down). They
// talk on the chat screen, both travel, one finds and synthesises and wears
// sticks, the other beats a monster and takes its spoils, shops (the
// simulated payment approves), redeems a gift code and looks at the
// rankings; then one kills the other, the victim revives, later dies for
// good and creates a new role. Every screen on the way is photographed, and
// the database at the end agrees with what the screens showed.
#include <map>

#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/integration/ServerDb.h"
#include "tests/integration/TutorialSteps.h"
#include "tests/integration/WorldSteps.h"

namespace integ {
namespace {

// What the searches and arrivals outside the tour meet, in this order:
// both travels, the second player's two sticks, the first player's monster,
// then the second player (met by the first), then a deadly trap.
constexpr const char* kAfternoonConfig =
    "start_help_step = 1\n"
    "start_gold = 100\n"
    "chat_min_interval_ms = 0\n"
    "chat_gold_cost = 1\n"
    "win_drops = 2\n"
    "announcement = Integration notice\n"
    "gift_code = AFTERNOON 50 10302:2\n"
    "encounter_plan = nothing, nothing, item:10001, item:10001, monster:1, player, trap:9999\n"
    "attack_plan = kill, kill\n";

// The first row's buy button of the shop list.
constexpr const char* kTapFirstBuy = "tap 552 592";
// The weapon slot of the equipment screen, and the revive button.
constexpr const char* kTapWeaponSlot = "tap 430 390";
constexpr const char* kTapRevive = "tap 194 378";

class AfternoonTest : public IntegrationTest {
 protected:
  AfternoonTest() : IntegrationTest(kAfternoonConfig) {}

  ::testing::AssertionResult Shot(Player& p, const std::string& name, double settle = 0.3) {
    return m_Shots.Shot(p, "pm-" + name, settle);
  }
  // A device back into the world after a restart of its client.
  ::testing::AssertionResult BackIn(Player& p, std::string_view name) {
    if (!p.Launch(AssetsDir())) return ::testing::AssertionFailure() << "the client did not start";
    if (auto r = p.SkipIntro(); !r) return r;
    if (auto r = p.DeviceLogin(); !r) return r;
    return p.ReachMain(name);
  }
  std::map<int, int> Bag(const std::string& name) {
    std::map<int, int> out;
    for (const auto& [item, count] : ReadBag(m_Server.DbPath(), name)) out[item] += count;
    return out;
  }

  Screenshots m_Shots{"lw-afternoon"};
};

TEST_F(AfternoonTest, TwoPlayersThroughEveryScreen) {
  Player ann("afternoon-ann"), ben("afternoon-ben");

  // Ann's new role follows the whole tour.
  ASSERT_TRUE(NewTourRole(ann, AssetsDir(), "Ann"));
  ASSERT_TRUE(TourToTravelCopy(ann, m_Shots, "pm-tour"));
  ASSERT_TRUE(TourFromTravelCopy(ann, m_Shots, "pm-tour"));
  EXPECT_EQ(ReadRole(m_Server.DbPath(), "Ann")->helpStep, 0);

  // Ben's new role meets the welcome window; its tour is skipped on disk
  // while the server is down, and both come back.
  ASSERT_TRUE(NewTourRole(ben, AssetsDir(), "Ben"));
  ASSERT_TRUE(ben.Expect(T("help_1")));
  EXPECT_EQ(ann.Quit(), 0);
  EXPECT_EQ(ben.Quit(), 0);
  EXPECT_EQ(m_Server.Stop(), 0);
  ASSERT_TRUE(SetRoleHelpStep(m_Server.DbPath(), "Ben", 0));
  StartServer();
  ASSERT_TRUE(BackIn(ann, "Ann"));
  ASSERT_TRUE(ben.Launch(AssetsDir()));
  ASSERT_TRUE(ben.SkipIntro());
  ASSERT_TRUE(ben.DeviceLogin());
  ASSERT_TRUE(ben.Expect(kAnnouncement, 8)) << "the announcements, now that no tour covers them";
  ASSERT_TRUE(Shot(ben, "01-announcements"));
  ASSERT_TRUE(ben.ReachMain("Ben"));
  ASSERT_TRUE(Shot(ben, "01-main"));
  // The buff panel from the portrait, and the doctor.
  ASSERT_TRUE(ann.Do("tap-frame r_1.PNG"));
  ASSERT_TRUE(ann.Expect(T("text_buffer_no")));
  ASSERT_TRUE(Shot(ann, "01-buff-panel"));
  ASSERT_TRUE(ann.Do("tap 320 900"));
  ASSERT_TRUE(ann.Do("wait 0.2"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_doctor")));
  ASSERT_TRUE(ann.Expect(T("text_doctor_begin")));
  ASSERT_TRUE(Shot(ann, "01-doctor"));

  // Chat: Ann speaks from the chat screen, Ben hears it on the main screen
  // and answers from his.
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_chat")));
  ASSERT_TRUE(ann.Expect(T("btn_send")));
  ASSERT_TRUE(ann.Say("hello ben"));
  ASSERT_TRUE(ben.Expect("[Ann]:[hello ben]"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_chat")));
  ASSERT_TRUE(ben.Expect(T("btn_send")));
  ASSERT_TRUE(ben.Say("你好，安"));
  ASSERT_TRUE(ann.ExpectLine("[Ben]:[你好，安]"));
  ASSERT_TRUE(Shot(ann, "02-chat"));
  for (Player* p : {&ann, &ben}) {
    ASSERT_TRUE(p->Do("tap-text " + T("btn_back")));
    ASSERT_TRUE(p->ExpectLine(T("btn_search")));
  }

  // Both travel to area 1 and arrive to nothing.
  ASSERT_TRUE(OpenMap(ben));
  ASSERT_TRUE(Shot(ben, "03-map"));
  ASSERT_TRUE(ChooseArea(ben, 1));
  ASSERT_TRUE(ben.Do("wait 0.35"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(ben.Expect(T("text_move_now")));
  ASSERT_TRUE(Shot(ben, "04-travel", 1));
  ASSERT_TRUE(ben.Expect(T("tip_move_nothing"), 8));
  ASSERT_TRUE(TravelTo(ann, 1));
  ASSERT_TRUE(ann.Expect(T("tip_move_nothing"), 8));
  ASSERT_TRUE(ann.ExpectLine(T("btn_search")));

  // Ben finds two sticks, synthesises them and wears the new one.
  ASSERT_TRUE(ben.SearchAndPick());
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(ben.Expect(T("text_touch_item"), 8));
  ASSERT_TRUE(ben.ExpectLine(T("btn_pick")));
  ASSERT_TRUE(Shot(ben, "05-item-found"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_pick")));
  ASSERT_TRUE(ben.ExpectLine(T("btn_search")));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_bag")));
  ASSERT_TRUE(ben.ExpectLine(T("text_kongjian") + " 4/50"));
  ASSERT_TRUE(Shot(ben, "06-bag"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_syn")));
  ASSERT_TRUE(ben.ExpectLine("木棍"));
  ASSERT_TRUE(ben.Do("tap-text 木棍"));
  ASSERT_TRUE(ben.ExpectLine("木棍 2/2"));
  ASSERT_TRUE(Shot(ben, "07-synthesis"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_syn")));
  ASSERT_TRUE(ben.Expect(T("tip_syn_suc")));
  ASSERT_TRUE(ben.ExpectLine("木棍 0/2"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(ben.Expect(T("attrib_hit")));
  ASSERT_TRUE(ben.Do(kTapWeaponSlot));
  const std::string stick = "木棍(" + T("weapon_dun") + "), " + T("text_nai") + " 100";
  ASSERT_TRUE(ben.ExpectLine(stick));
  ASSERT_TRUE(Shot(ben, "08-equipment-list"));
  ASSERT_TRUE(ben.TapCaption(stick));
  ASSERT_TRUE(ben.Expect(T("text_jichu")));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(ben.CloseTip("木棍 " + T("tip_item_use_suc_equip")));
  ASSERT_TRUE(ben.ExpectLine(stick));
  ASSERT_TRUE(Shot(ben, "09-equipment"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ben.ExpectLine(T("btn_search")));

  // Ann beats a monster and takes a spoil.
  ASSERT_TRUE(ann.SearchIntoFight(T("btn_attack")));
  ASSERT_TRUE(Shot(ann, "10-monster"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_attack")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_pick_dead"), 15));
  ASSERT_TRUE(Shot(ann, "11-monster-beaten"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_pick_dead")));
  ASSERT_TRUE(ann.Expect(T("text_pick_item")));
  ASSERT_TRUE(ann.Do("tap-frame geng_t.png"));
  ASSERT_TRUE(Shot(ann, "12-spoils", 0.5));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_search")));

  // Ann shops: an item for gold, gold for (simulated) money, a gift code.
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_shop")));
  ASSERT_TRUE(ann.Expect(T("btn_buy")));
  ASSERT_TRUE(Shot(ann, "13-shop"));
  ASSERT_TRUE(ann.Do(kTapFirstBuy));
  ASSERT_TRUE(ann.CloseTip(T("tip_buy_shop_suc")));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_gold")));
  ASSERT_TRUE(ann.Expect(T("android_shop_01")));
  ASSERT_TRUE(ann.Do(kTapFirstBuy));
  ASSERT_TRUE(ann.Expect(T("tip_buy_gold_suc"), 8));
  ASSERT_TRUE(Shot(ann, "14-shop-gold-paid", 0.4));
  ASSERT_TRUE(ann.CloseTip(T("tip_buy_gold_suc")));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_libao")));
  ASSERT_TRUE(ann.Expect(T("text_libao_ttf")));
  ASSERT_TRUE(ann.Fill(0, "AFTERNOON", 0));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_libao_get")));
  ASSERT_TRUE(ann.Expect(T("tip_libao_item_list")));
  ASSERT_TRUE(Shot(ann, "15-gift"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_libao")));  // back on the shop
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_search")));

  // The rankings list both.
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_league")));
  ASSERT_TRUE(ann.Expect(T("tip_rank_no_more")));
  EXPECT_TRUE(ann.Shows("Ann"));
  EXPECT_TRUE(ann.Shows("Ben"));
  ASSERT_TRUE(Shot(ann, "16-rankings"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_search")));

  // Ann meets Ben and kills him; his death screen opens at once.
  ASSERT_TRUE(ann.SearchIntoFight(T("btn_attack")));
  EXPECT_TRUE(ann.Shows("Ben"));
  ASSERT_TRUE(Shot(ann, "17-player-met"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_attack")));
  ASSERT_TRUE(ben.Expect(T("text_dead_time"), 8));
  ASSERT_TRUE(ben.Expect("Ann"));
  ASSERT_TRUE(Shot(ben, "18-killed-by-ann"));
  ASSERT_TRUE(ann.ExpectLine(T("btn_pick_dead"), 15));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_pick_dead")));
  ASSERT_TRUE(ann.Expect(T("text_pick_item")));
  ASSERT_TRUE(Shot(ann, "19-player-spoils"));
  ASSERT_TRUE(ann.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(ann.ExpectLine(T("btn_search")));

  // Ben revives for gold.
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(ben.Expect(T("text_live_you")));
  ASSERT_TRUE(Shot(ben, "20-revival"));
  ASSERT_TRUE(ben.Do(kTapRevive));
  ASSERT_TRUE(ben.Expect("Ben", 8));
  ASSERT_TRUE(ben.ExpectLine(T("btn_search")));

  // Later a trap kills him; he dies for good and starts over.
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(ben.Expect(T("attack_you_dead"), 8));
  ASSERT_TRUE(Shot(ben, "21-deadly-trap"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(ben.Expect(T("text_dead_time")));
  ASSERT_TRUE(Shot(ben, "22-death"));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(ben.Expect(T("text_live_you")));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_dead")));
  ASSERT_TRUE(ben.Expect(T("tip_dead_forever")));
  ASSERT_TRUE(Shot(ben, "23-die-for-good", 0.4));
  ASSERT_TRUE(ben.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(ben.Expect(T("role_register_pic"), 8));
  ASSERT_TRUE(ben.CreateRole("Benedict", 2, false));
  ASSERT_TRUE(ben.ReadStory());
  ASSERT_TRUE(ben.Expect("Benedict", 8));
  ASSERT_TRUE(ben.Expect(T("help_1"))) << "a new role starts the tour";
  ASSERT_TRUE(Shot(ben, "24-new-role", 0.4));

  // The database agrees with the screens.
  const auto annRow = ReadRole(m_Server.DbPath(), "Ann");
  ASSERT_TRUE(annRow);
  EXPECT_EQ(annRow->kills, 1) << "Ben: the tour's monster and the afternoon's are no kills";
  EXPECT_EQ(annRow->helpStep, 0);
  EXPECT_EQ(annRow->mapId, 1);
  ASSERT_TRUE(ann.ExpectLine(std::to_string(annRow->gold))) << "the gold on Ann's panel";
  ASSERT_TRUE(ann.Expect(std::to_string(annRow->kills)));
  EXPECT_GE(Bag("Ann")[10302], 2) << "the gift's bandages";
  EXPECT_EQ(ReadGifts(m_Server.DbPath(), "Ann"), (std::vector<std::string>{"AFTERNOON"}));
  EXPECT_EQ(ReadPurchases(m_Server.DbPath(), "Ann").first, 1);
  EXPECT_FALSE(ReadRole(m_Server.DbPath(), "Ben")) << "dead for good: the role is gone";
  const auto benedict = ReadRole(m_Server.DbPath(), "Benedict");
  ASSERT_TRUE(benedict);
  EXPECT_EQ(benedict->helpStep, 1);
  EXPECT_EQ(ann.Quit(), 0);
  EXPECT_EQ(ben.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
