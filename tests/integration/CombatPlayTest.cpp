// Fights on the real programs, every screen photographed: a monster seen
// first and beaten, its spoils picked into the bag; an ambush that kills,
// the death screen and a revival; death for good and a new role with its
// story; two real clients, one attacking the other, whose log and panel
// show it and whose death screen opens at once.
#include "net/MsgCatalogue.h"
#include "server/Sql.h"
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/integration/ServerDb.h"
#include "tests/integration/WorldSteps.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

// Appends the combat settings to the shared quick rules, so `plans` has to be whole "key = value"
// lines, each ending in a newline. Every test here thus gets 100 gold and two spoils per win,
// whatever its plan.
std::string Config(const std::string& plans) {
  return std::string(kServerConfig) + "start_gold = 100\nwin_drops = 2\n" + plans;
}

// The server takes its configuration in the fixture's constructor, before SetUp runs, so a
// different plan needs a subclass of its own rather than a setting made inside the test body.
class CombatPlayTest : public IntegrationTest {
 protected:
  explicit CombatPlayTest(const std::string& plans) : IntegrationTest(Config(plans)) {}

  // Bag slots the server holds for the role.
  int BagSlots(const std::string& role) {
    // Reads the server's database file directly while the server is running, so the count is what
    // was stored and not what a client shows. It counts rows, not item amounts. An unknown role
    // gives 0, because COUNT yields a row even when the join is empty; -1 means the query gave no
    // row at all.
    srv::Database db(m_Server.DbPath());
    srv::Statement s(db.handle(),
                     "SELECT COUNT(*) FROM bag_items JOIN roles ON roles.id = bag_items.role_id WHERE roles.name = ?");
    s.bind(1, role);
    return s.step() ? static_cast<int>(s.columnInt(0)) : -1;
  }

  Screenshots m_Shots{"lw-combat"};
};

class WinTest : public CombatPlayTest {
 protected:
  WinTest() : CombatPlayTest("encounter_plan = monster:1\nattack_plan = kill\n") {}
};

TEST_F(WinTest, AMonsterSeenFirstIsBeatenAndItsSpoilsGoIntoTheBag) {
  Player p("combat-device-1");
  ASSERT_TRUE(IntoWorld(p, "Victor"));
  // A new role does not start with an empty bag, so the check below compares against this count
  // instead of a fixed number.
  const int before = BagSlots("Victor");
  ASSERT_TRUE(p.SearchIntoFight(T("attack_touch_mon")));
  // An exact match is needed: Expect would also accept a longer label that merely contains the
  // caption.
  ASSERT_TRUE(p.ExpectLine(T("btn_attack")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-01-seen-first", 0.6));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_attack")));
  // The story of the fight is told over time, hence the longer limit; the pick-up button is waited
  // for after the killing line.
  ASSERT_TRUE(p.ExpectLine(T("attack_mon_dead"), 10));
  ASSERT_TRUE(p.ExpectLine(T("btn_pick_dead"), 5));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-02-won", 0.6));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_pick_dead")));
  ASSERT_TRUE(p.Expect(T("text_pick_item")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-03-spoils", 0.3));
  ASSERT_TRUE(p.Do("tap-frame geng_t.png"));
  // Gives the pick time to reach the server and its database before BagSlots reads it.
  ASSERT_TRUE(p.Do("wait 0.5"));
  EXPECT_EQ(BagSlots("Victor"), before + 1) << "the spoil is in the bag";
  // Each spoil still lying there shows this caption: two dropped, one taken, one left.
  EXPECT_EQ(p.CountShown(T("text_pick_item")), 1);
  ASSERT_TRUE(m_Shots.Shot(p, "combat-04-spoil-taken", 0.1));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.Expect("Victor"));
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

// A role one experience point short of level 2 travels into an ambush it
// wins: the level-up notice shows on the combat screen, after the countdown.
class TravelLevelTest : public CombatPlayTest {
 protected:
  TravelLevelTest() : CombatPlayTest("encounter_plan = ambush:counter_kill\n") {}
};

TEST_F(TravelLevelTest, TheLevelUpOfATravelAmbushShowsOnTheCombatScreen) {
  // The test connection and the real client log in with this same identifier, so the client finds
  // the role made here and skips role creation.
  const std::string device = "combat-device-6";
  {
    // Lives in its own block so that the connection is gone before the server is stopped.
    lwtest::GameClient maker;
    ASSERT_TRUE(maker.Connect(m_Server.Port()));
    ASSERT_TRUE(maker.DeviceLogin(device));
    ASSERT_TRUE(maker.Until(MSG_STOC_UserLogOn_Result));
    ASSERT_TRUE(maker.CreateRole(3, 0, "Rover", "onwards"));
    auto created = maker.Until(MSG_STOC_Player_Create_Result);
    ASSERT_TRUE(created && created->back().firstInt() > 0);
  }
  // The experience is written while no server is running; the restarted one then works from the
  // changed row.
  ASSERT_EQ(m_Server.Stop(), 0);
  ASSERT_TRUE(SetRoleExp(m_Server.DbPath(), "Rover", 99));
  // Also makes a fresh asset copy for the server's port, so it must come before AssetsDir() is
  // passed to Launch.
  StartServer();
  Player p(device);
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  // IntoWorld would not do here, as it creates a role; this device already has one and goes
  // straight to the main screen.
  ASSERT_TRUE(p.ReachMain("Rover"));
  ASSERT_TRUE(TravelTo(p, 1));
  ASSERT_TRUE(p.Expect(T("text_touch_mon"), 12)) << "the combat screen after the countdown";
  ASSERT_TRUE(p.Expect(T("text_level_up"), 5));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-14-travel-level-up", 0.4));
  EXPECT_EQ(ReadRole(m_Server.DbPath(), "Rover")->lv, 2);
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

class AmbushDeathTest : public CombatPlayTest {
 protected:
  // Every step of this plan is an ambush that kills, so the fight is over without an attack being
  // chosen.
  AmbushDeathTest() : CombatPlayTest("encounter_plan = ambush:kill\n") {}
};

TEST_F(AmbushDeathTest, AnAmbushKillsThenTheDeathScreenAndARevival) {
  Player p("combat-device-2");
  ASSERT_TRUE(IntoWorld(p, "Unlucky"));
  ASSERT_TRUE(p.SearchIntoFight(T("attack_you_dead")));
  ASSERT_TRUE(p.ExpectLine(T("btn_no_dead")));
  EXPECT_FALSE(p.Shows(T("btn_attack")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-05-ambush-dead", 0.6));
  // The same caption is tapped twice on the way: here it leads from the combat screen to the death
  // screen, and below from there to the revival screen.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_dead_time")));
  EXPECT_TRUE(p.Expect(T("text_dead_because")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-06-death", 0.3));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_live_you")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-07-revival", 0.3));
  // The revive button (its caption is also the title's text).
  ASSERT_TRUE(p.Do("tap 194 378"));
  ASSERT_TRUE(p.Expect("Unlucky", 8));
  ASSERT_TRUE(p.ExpectLine("100/100"));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-08-revived", 0.3));
  // Alive again: the search works.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  EXPECT_FALSE(p.Shows(T("text_live_you")));
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

class ForeverTest : public CombatPlayTest {
 protected:
  ForeverTest() : CombatPlayTest("encounter_plan = ambush:kill\n") {}
};

TEST_F(ForeverTest, DeathForGoodLeadsToANewRoleAndItsStory) {
  Player p("combat-device-3");
  ASSERT_TRUE(IntoWorld(p, "Mortal"));
  ASSERT_TRUE(p.SearchIntoFight(T("attack_you_dead")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_dead_time")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_live_you")));
  // Giving up the revival asks for confirmation first; the role ends with the OK below.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_dead")));
  ASSERT_TRUE(p.Expect(T("tip_dead_forever")));
  ASSERT_TRUE(m_Shots.Shot(p, "combat-09-die-for-good", 0.4));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(p.Expect(T("role_register_pic"), 8));
  // The dead role's own name is used on purpose: a name held by another role is refused, so
  // getting through to the story shows that death for good released it.
  ASSERT_TRUE(p.CreateRole("Mortal", 2, true));
  ASSERT_TRUE(p.ReadStory());
  ASSERT_TRUE(p.Expect("Mortal", 8));
  EXPECT_EQ(p.Quit(), 0);
  srv::Database db(m_Server.DbPath());
  // The new role is also called Mortal, so the count of one shows that the dead one was buried
  // once and the living one was not.
  srv::Statement graves(db.handle(), "SELECT COUNT(*) FROM graves WHERE name = 'Mortal'");
  ASSERT_TRUE(graves.step());
  EXPECT_EQ(graves.columnInt(0), 1);
  EXPECT_TRUE(m_Shots.AllWhole());
}

class TwoPlayersTest : public CombatPlayTest {
 protected:
  // Plans are used up in order: both searches meet a player, the first attack wounds without a
  // blow in return, and the second kills.
  TwoPlayersTest() : CombatPlayTest("encounter_plan = player, player\nattack_plan = hit_noback, kill\n") {}
};

TEST_F(TwoPlayersTest, OnePlayerAttacksAnotherWhoSeesItAtOnce) {
  // The victim enters first, so there is someone in the world for the attacker's search to meet.
  Player b("combat-device-5");
  ASSERT_TRUE(IntoWorld(b, "Bystander"));
  Player a("combat-device-4");
  ASSERT_TRUE(IntoWorld(a, "Attacker"));

  ASSERT_TRUE(a.SearchIntoFight(T("attack_touch_mon")));
  ASSERT_TRUE(a.Shows("Bystander"));
  ASSERT_TRUE(m_Shots.Shot(a, "combat-10-player-met", 0.6));
  ASSERT_TRUE(a.Do("tap-text " + T("btn_attack")));
  // Attack 10 on defence 5: 8 hit points.
  const std::string line = "Attacker" + T("attack_you_attack") + T("attack_build") + "8" + T("attack_damage");
  ASSERT_TRUE(b.ExpectLine(line));
  // 100 hit points less the blow of 8. Nothing is tapped on this client, so the change has to come
  // from the server unasked.
  ASSERT_TRUE(b.ExpectLine("92/100")) << "the panel shows the blow";
  ASSERT_TRUE(m_Shots.Shot(b, "combat-11-attacked", 0.3));
  // The story of the blow, then the way back.
  ASSERT_TRUE(a.ExpectLine(T("attack_mon_no_back"), 10));
  ASSERT_TRUE(a.ExpectLine(T("btn_back"), 5));
  ASSERT_TRUE(a.Do("tap-text " + T("btn_back")));
  // The search button shows the attacker is back on the main screen, where the second search has
  // to start.
  ASSERT_TRUE(a.ExpectLine(T("btn_search")));

  // The second fight kills: the victim's death screen opens wherever it is.
  ASSERT_TRUE(a.SearchIntoFight(T("attack_touch_mon")));
  ASSERT_TRUE(a.Do("tap-text " + T("btn_attack")));
  // Again without a tap on the victim's client, which has stayed on its main screen since the
  // first blow.
  ASSERT_TRUE(b.Expect(T("text_dead_time"), 8));
  ASSERT_TRUE(b.Expect("Attacker"));
  ASSERT_TRUE(m_Shots.Shot(b, "combat-12-killed-by-a-player", 0.3));
  ASSERT_TRUE(a.ExpectLine(T("btn_pick_dead"), 10));
  ASSERT_TRUE(a.Do("tap-text " + T("btn_pick_dead")));
  ASSERT_TRUE(a.Expect(T("text_pick_item")));
  ASSERT_TRUE(m_Shots.Shot(a, "combat-13-player-spoils", 0.3));
  EXPECT_EQ(a.Quit(), 0);
  EXPECT_EQ(b.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
