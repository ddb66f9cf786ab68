// Fights over real connections: the exact answers of every planned attack
// and ambush, the spoils and their pick-up, revival and its refusals, death
// for good with a new role on the same connection, and two roles fighting
// (the victim told at once, the attack log with its cursor).
#include <memory>

#include "server/Sql.h"
#include "server/Storage.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// The crab of area 0: 42 hit points, attack 8, defence 4, 16 experience, 3 gold.
constexpr int kCrab = 1;
// A monster worth a level: 106 experience (level 1 needs 100).
constexpr int kWaterGhost = 24;

// Plays fights with fixed role values and planned outcomes, so that the expected numbers can be
// worked out by hand. A derived fixture supplies its plans through Extra(); a search or an arrival
// takes the next step of encounter_plan, and an accepted attack takes the next step of
// attack_plan. The tests send requests through Search, Attack and Ask and compare the answers, in
// order, with a written list. Hit points, gold and experience carry over from one step to the
// next, so the order of the steps in a plan is part of each expected number.
class CombatTest : public ServerTest {
 protected:
  // Extra() comes last because a key given again there replaces the common one: SpoilsTest sets
  // win_drops to 2 after the 1 here and gets two spoils.
  std::string Config() const override {
    return "start_tili = 400\nstart_tili_max = 400\nstart_hp = 100\nstart_attack = 10\nstart_defence = 5\n"
           "start_gold = 100\nwin_drops = 1\nlevel_up_delay_ms = 0\ntrap_setter_name = Hunter\n" +
           Extra();
  }
  virtual std::string Extra() const { return ""; }

  // Returns the answers up to and including the first one with the id `last`, so anything the
  // server sends after that stays queued for the next read. If it does not come, the list is
  // empty.
  static std::vector<Answer> Ask(GameClient& c, const srv::BodyWriter& w, uint32_t last) {
    c.Send(w);
    auto got = c.Until(last);
    return got ? *got : std::vector<Answer>{};
  }
  // Search and Attack collect all the answers instead of waiting for one id, because the last one
  // depends on the outcome: a plain miss ends with the exchange, a kill with the experience or,
  // after a level gained, with the hit points.
  static std::vector<Answer> Search(GameClient& c) { return All(c, srv::BodyWriter(MSG_CTOS_Map_Search)); }
  static std::vector<Answer> Attack(GameClient& c) { return All(c, srv::BodyWriter(MSG_CTOS_Touch_Attack)); }
  static srv::BodyWriter With(uint32_t id, int32_t v) {
    srv::BodyWriter w(id);
    w.i32(v);
    return w;
  }
  // The opponent record's name and hit points.
  static std::string OpponentName(const Answer& a) {
    auto r = a.reader();
    for (int i = 0; i < 4; ++i) r.i32();
    return FixedText(r.bytes(32));
  }
  // The hit points follow four numbers, 64 bytes of text that begin with the 32-byte name, and one
  // more number.
  static int OpponentHp(const Answer& a) {
    auto r = a.reader();
    for (int i = 0; i < 4; ++i) r.i32();
    r.bytes(64);
    r.i32();
    return r.i32();
  }
  // Gives the index of the first match, or -1. Tests use a negative result to show that an answer
  // was not sent, and the index to read the answer or to check the order.
  static int Find(const std::vector<Answer>& got, uint32_t id) {
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i].id == id) return static_cast<int>(i);
    return -1;
  }
};

// The two plans run in step, eight encounters for eight attacks. Monster 24 stands sixth so that
// the first kill is the one that brings a level.
class AttackPlanTest : public CombatTest {
  std::string Extra() const override {
    return "encounter_plan = monster:1, monster:1, monster:1, monster:1, monster:1, monster:24, monster:1, monster:1\n"
           "attack_plan = miss_noback, hit_noback, counter_fail, counter_miss, counter_hit, kill, kill, counter_kill\n";
  }
};

// The numbers follow from attack less half the defence, in whole numbers: the role strikes the
// crab for 10 - 4/2 = 8 and the crab strikes back for 8 - 5/2 = 6. After the level gained, attack
// 20 makes it 18. A kill reports all the hit points the victim had left, 42 for a crab and 94 for
// the role. Experience goes from 106 to 6 once the level's 100 are taken, then to 22 with the
// crab's 16.
TEST_F(AttackPlanTest, EachPlannedAttackHasItsExactAnswers) {
  auto c = Connect();
  ASSERT_GT(c->Play("fighter", "password", "Fighter"), 0);
  // After the -1, an exchange holds the damage, whether it killed, two flags for the strike back,
  // its damage, whether that killed, and the experience won. A failed strike back sets only the
  // first flag; one that misses sets both and leaves its damage at 0.
  struct Case {
    const char* plan;
    std::vector<Want> answers;
  } cases[] = {
      {"miss_noback", {{MSG_STOC_Player_HP, {100}}, {MSG_STOC_Touch_Attack, {-1, 0, 0, 0, 0, 0, 0, 0}}}},
      {"hit_noback", {{MSG_STOC_Player_HP, {100}}, {MSG_STOC_Touch_Attack, {-1, 8, 0, 0, 0, 0, 0, 0}}}},
      {"counter_fail", {{MSG_STOC_Player_HP, {100}}, {MSG_STOC_Touch_Attack, {-1, 8, 0, 1, 0, 0, 0, 0}}}},
      {"counter_miss", {{MSG_STOC_Player_HP, {100}}, {MSG_STOC_Touch_Attack, {-1, 8, 0, 1, 1, 0, 0, 0}}}},
      {"counter_hit", {{MSG_STOC_Player_HP, {94}}, {MSG_STOC_Touch_Attack, {-1, 8, 0, 1, 1, 6, 0, 0}}}},
      {"kill, a level's worth",
       {{MSG_STOC_Player_HP, {94}},
        {MSG_STOC_Drop_Item, {1}},
        {MSG_STOC_Player_Gold, {0, 148}},
        {MSG_STOC_Touch_Attack, {-1, 222, 1, 0, 0, 0, 0, 106}},
        {MSG_STOC_Player_LevelUP, {2}},
        {MSG_STOC_Player_Exp, {0, 6}},
        {MSG_STOC_Player_AttackInfo, {120, 20, 10, 85, 12}},
        {MSG_STOC_Player_TiLi, {370, 405}},
        {MSG_STOC_Player_HP, {94}}}},
      {"kill",
       {{MSG_STOC_Player_HP, {94}},
        {MSG_STOC_Drop_Item, {1}},
        {MSG_STOC_Player_Gold, {0, 151}},
        {MSG_STOC_Touch_Attack, {-1, 42, 1, 0, 0, 0, 0, 16}},
        {MSG_STOC_Player_Exp, {0, 22}}}},
      {"counter_kill", {{MSG_STOC_Player_HP, {0}}, {MSG_STOC_Player_Dead_Time, {0}},
                        {MSG_STOC_Touch_Attack, {-1, 18, 0, 1, 1, 94, 1, 0}}}},
  };
  int tili = 400;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.plan);
    const auto met = Search(*c);
    // Each search costs 5, so the sixth leaves 370, the same figure the level's answers repeat
    // with the new maximum of 405.
    tili -= 5;
    ASSERT_TRUE(Matches(met, {{MSG_STOC_Player_TiLi, {tili}}, {MSG_STOC_Touch_Monster, {0, 0, 0}},
                              {MSG_STOC_Touch_Type, {4, 0}}}));
    EXPECT_TRUE(Matches(Attack(*c), k.answers));
    // The role is dead after this step, so the check for a second attack does not apply.
    if (std::string(k.plan) == "counter_kill") break;
    // One attack per encounter.
    EXPECT_TRUE(Matches(Attack(*c), {{MSG_STOC_Attack_Player_Error, {-5}}}));
  }
  // Dead: no more searching.
  EXPECT_TRUE(Matches(Ask(*c, srv::BodyWriter(MSG_CTOS_Map_Search), MSG_STOC_Map_Search_Error),
                      {{MSG_STOC_Map_Search_Error, {-2}}}));
}

// The plan fixes only the outcome; the monster is drawn from the area, so the test has to work out
// the numbers from its table row. The role's death comes last, since nothing can be met after it.
class AmbushPlanTest : public CombatTest {
  std::string Extra() const override {
    return "encounter_plan = ambush:miss, ambush:hit, ambush:counter_miss, ambush:counter_hit, ambush:counter_kill, "
           "ambush:kill\n";
  }
};

TEST_F(AmbushPlanTest, EachPlannedAmbushIsToldBeforeTheScreenOpens) {
  auto c = Connect();
  ASSERT_GT(c->Play("walker", "password", "Walker"), 0);
  int hp = 100;
  for (const char* plan : {"miss", "hit", "counter_miss", "counter_hit", "counter_kill", "kill"}) {
    SCOPED_TRACE(plan);
    const std::string p = plan;
    const auto got = Search(*c);
    ASSERT_GE(got.size(), 3u);
    // The third number of the opponent record is 1 for an ambush, where a monster met in the
    // ordinary way has 0. The answers after these two depend on the plan and are compared further
    // down.
    ASSERT_TRUE(Matches({got.begin(), got.begin() + 2}, {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Monster, {0, 0, 1}}}));
    // The monster drawn for the area: its blow and the role's strike back by the rule.
    const std::string name = OpponentName(got[1]);
    const srv::MonsterRow* m = nullptr;
    for (const srv::MonsterRow& row : Tables().monsters())
      if (row.name == name) m = &row;
    ASSERT_NE(m, nullptr) << name;
    // Halves are rounded down and a strike does at least 1. For the crab, the blow is 8 - 5/2 = 6
    // and the strike back 10 - 4/2 = 8.
    const int blow = std::max(1, m->attack - 5 / 2), back = std::max(1, 10 - m->defence / 2);
    // The same layout as for an attack by the role, with the sides exchanged: the first damage is
    // the monster's, and the strike back is the role's.
    Want exchange{MSG_STOC_Touch_Attack, {-1, blow, 0, 0, 0, 0, 0, 0}};
    int monsterHp = m->hp;
    if (p == "miss") exchange.ints[1] = 0;
    // A killing blow is reported as all the hit points the role has left, not as the blow worked
    // out above.
    if (p == "kill") exchange.ints = {-1, hp, 1, 0, 0, 0, 0, 0};
    if (p.starts_with("counter")) exchange.ints[3] = exchange.ints[4] = 1;
    if (p == "counter_hit") exchange.ints[5] = back, monsterHp -= back;
    // When the strike back kills, its damage is all the monster's hit points, and the experience
    // is in the exchange although the role did not strike first.
    if (p == "counter_kill") exchange.ints[5] = m->hp, exchange.ints[6] = 1, exchange.ints[7] = m->exp, monsterHp = 0;
    // The role's hit points are carried from one ambush to the next; a miss has damage 0 and
    // leaves them as they are.
    hp = std::max(0, hp - exchange.ints[1]);
    std::vector<Want> want = {exchange, {MSG_STOC_Player_HP, {hp}}};
    if (p == "kill") want.push_back({MSG_STOC_Player_Dead_Time, {0}});
    if (p == "counter_kill")
      want.insert(want.end(), {{MSG_STOC_Drop_Item, {1}}, {MSG_STOC_Player_Gold}});
    want.push_back({MSG_STOC_Touch_Type, {4, 0}});
    if (p == "counter_kill") want.push_back({MSG_STOC_Player_Exp, {0, m->exp}});  // after the encounter's type
    EXPECT_EQ(OpponentHp(got[1]), monsterHp) << "the record has the hit points after the exchange";
    EXPECT_TRUE(Matches({got.begin() + 2, got.end()}, want));
    if (p != "kill") {
      EXPECT_TRUE(Matches(Attack(*c), {{MSG_STOC_Attack_Player_Error, {-5}}})) << "no attack after it";
    }
  }
}

// An ambush met on arrival: its experience comes once the combat screen is
// up, after the arrival's 920134 (the countdown set to nothing here).
class TravelAmbushTest : public CombatTest {
  std::string Extra() const override { return "encounter_plan = ambush:counter_kill\ntravel_screen_ms = 0\n"; }
};

TEST_F(TravelAmbushTest, TheExperienceComesAfterTheArrival) {
  auto c = Connect();
  ASSERT_GT(c->Play("traveller", "password", "Traveller"), 0);
  const auto arrived = Ask(*c, With(MSG_CTOS_Move, 0), MSG_STOC_Player_Move);
  ASSERT_GE(Find(arrived, MSG_STOC_Drop_Item), 0) << "the ambush was won";
  // The list ends with the arrival, so the experience would show up here if it had been sent too
  // early.
  EXPECT_LT(Find(arrived, MSG_STOC_Player_Exp), 0);
  const auto later = c->Until(MSG_STOC_Player_Exp);
  ASSERT_TRUE(later);
  // A single answer means that nothing else was sent between the arrival and the experience.
  EXPECT_EQ(later->size(), 1u);
}

// The third encounter is deliberately empty: it shows that a search alone, without a new fight,
// gives up the spoils of the last win.
class SpoilsTest : public CombatTest {
  std::string Extra() const override {
    return "encounter_plan = monster:1, monster:1, nothing\nattack_plan = kill, kill\nwin_drops = 2\n";
  }
};

TEST_F(SpoilsTest, EachSpoilGoesIntoTheBagOnceAndANewSearchForgetsThem) {
  auto c = Connect();
  ASSERT_GT(c->Play("looter", "password", "Looter"), 0);
  // Nothing won yet.
  EXPECT_EQ((Ask(*c, With(MSG_CTOS_Drop_Item_Pick, 0), MSG_STOC_Drop_Item_Pick_Result).back().firstInt()), 0);
  Search(*c);
  const auto won = Attack(*c);
  const int drops = Find(won, MSG_STOC_Drop_Item);
  ASSERT_GE(drops, 0);
  ASSERT_EQ(won[static_cast<size_t>(drops)].firstInt(), 2);
  for (int i : {0, 1}) {
    const auto got = Ask(*c, With(MSG_CTOS_Drop_Item_Pick, i), MSG_STOC_Drop_Item_Pick_Result);
    EXPECT_EQ(got.back().firstInt(), 1) << i;
    EXPECT_GE(Find(got, MSG_STOC_Item_Set), 0) << "the bag slot is sent first";
  }
  // 0 and 1 have been taken already, 2 is one past the two spoils, and -1 and 9 are outside the
  // list; each is refused with 0.
  for (int i : {0, 1, 2, -1, 9})
    EXPECT_EQ(Ask(*c, With(MSG_CTOS_Drop_Item_Pick, i), MSG_STOC_Drop_Item_Pick_Result).back().firstInt(), 0) << i;
  // A second win's spoils, abandoned by the next search.
  Search(*c);
  // These spoils are left lying, so the refusal below can come only from the search that follows
  // and not from an earlier pick-up.
  Attack(*c);
  Search(*c);
  EXPECT_EQ(Ask(*c, With(MSG_CTOS_Drop_Item_Pick, 0), MSG_STOC_Drop_Item_Pick_Result).back().firstInt(), 0);
  EXPECT_TRUE(Matches(Attack(*c), {{MSG_STOC_Attack_Player_Error, {-5}}}))
      << "the plan has run out: nothing is open";
}

// Unlike a search, an attack that is refused must leave the finished fight's spoils as they are.
TEST_F(SpoilsTest, ARefusedSecondAttackKeepsTheSpoils) {
  auto c = Connect();
  ASSERT_GT(c->Play("keeper", "password", "Keeper"), 0);
  Search(*c);
  Attack(*c);
  EXPECT_TRUE(Matches(Attack(*c), {{MSG_STOC_Attack_Player_Error, {-5}}}));
  for (int i : {0, 1})
    EXPECT_EQ(Ask(*c, With(MSG_CTOS_Drop_Item_Pick, i), MSG_STOC_Drop_Item_Pick_Result).back().firstInt(), 1) << i;
}

// 20 revivals, the least a config may allow (the client offers 20): the
// gold for all of them and 5 over, and a trap for each death.
class ReviveTest : public CombatTest {
  // The plan has 21 traps: twenty deaths that are revived, and one more to meet the limit. The
  // first eight revivals cost 10 + 20 + ... + 1280 = 2550 and the other twelve 2560 each, 30720
  // together; with 5 over that makes 33275.
  std::string Extra() const override {
    std::string plan = "trap:500";
    for (int i = 0; i < 20; ++i) plan += ", trap:500";
    return "start_gold = 33275\nrevive_limit = 20\nencounter_plan = " + plan + "\n";
  }
};

TEST_F(ReviveTest, RevivalCostsTheShownPriceUpToTheLimit) {
  auto c = Connect();
  ASSERT_GT(c->Play("phoenix", "password", "Phoenix"), 0);
  auto revive = [&] { return Ask(*c, srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result); };
  // A successful revival sends more after its result, so a second request is sent behind it as a
  // marker. What arrives before the marker's answer belongs to the revival, and the marker's
  // answer itself is taken off the list.
  auto reviveAll = [&] {
    c->Send(srv::BodyWriter(MSG_CTOS_Revive));
    c->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
    auto got = c->Until(MSG_STOC_AddGameConnect_Result);
    if (got) got->pop_back();
    return got ? *got : std::vector<Answer>{};
  };
  EXPECT_TRUE(Matches(revive(), {{MSG_STOC_Revive_Result, {0}}})) << "alive";
  int gold = 33275;
  for (int count = 0; count < 20; ++count) {
    SCOPED_TRACE(count);
    ASSERT_GE(Find(Search(*c), MSG_STOC_Player_Dead_Time), 0);
    // The price doubles from 10 for the first revival to 1280 for the eighth and then stays at
    // 2560.
    gold -= count < 8 ? 10 << count : 2560;  // the price shown for the revivals had
    EXPECT_TRUE(Matches(reviveAll(), {{MSG_STOC_Revive_Result, {1}}, {MSG_STOC_Player_Gold, {0, gold}},
                                      {MSG_STOC_Player_HP, {100}}}));
  }
  EXPECT_EQ(gold, 5);
  ASSERT_GE(Find(Search(*c), MSG_STOC_Player_Dead_Time), 0);
  // The 5 gold left would not pay for a revival either, but the answer is 0 and not the -1 given
  // for too little gold: the limit is what decides here.
  EXPECT_TRUE(Matches(revive(), {{MSG_STOC_Revive_Result, {0}}})) << "the limit";

  // Still dead after logging in again.
  c.reset();
  auto again = Rejoin("phoenix", "password");
  ASSERT_NE(again, nullptr);
  again->Until(MSG_STOC_Player_EnterGame);
  EXPECT_TRUE(Matches(Ask(*again, srv::BodyWriter(MSG_CTOS_Map_Search), MSG_STOC_Map_Search_Error),
                      {{MSG_STOC_Map_Search_Error, {-2}}}));
}

// 9 gold is one short of the first revival's price of 10.
class ReviveGoldTest : public CombatTest {
  std::string Extra() const override { return "start_gold = 9\nencounter_plan = trap:500\n"; }
};

TEST_F(ReviveGoldTest, TooLittleGoldIsRefusedAndNothingChanges) {
  auto c = Connect();
  ASSERT_GT(c->Play("broke", "password", "Broke"), 0);
  ASSERT_GE(Find(Search(*c), MSG_STOC_Player_Dead_Time), 0);
  EXPECT_TRUE(Matches(Ask(*c, srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result),
                      {{MSG_STOC_Revive_Result, {-1}}}));
  EXPECT_TRUE(Matches(Ask(*c, srv::BodyWriter(MSG_CTOS_Map_Search), MSG_STOC_Map_Search_Error),
                      {{MSG_STOC_Map_Search_Error, {-2}}}))
      << "still dead";
}

class DeadForeverTest : public CombatTest {
  std::string Extra() const override { return "encounter_plan = trap:500\n"; }
};

// Giving up a role is allowed only when it is dead. The same connection must then be able to
// create and enter a new role without logging in again.
TEST_F(DeadForeverTest, TheRoleGoesToTheGraveyardAndANewOneStartsOnTheSameConnection) {
  auto c = Connect();
  const int64_t first = c->Play("mortal", "password", "Mortal");
  ASSERT_GT(first, 0);
  auto forever = [&] { return Ask(*c, srv::BodyWriter(MSG_CTOS_Player_Dead_Forever), MSG_STOC_Player_Dead_Forever); };
  EXPECT_TRUE(Matches(forever(), {{MSG_STOC_Player_Dead_Forever, {0}}})) << "alive";
  ASSERT_GE(Find(Search(*c), MSG_STOC_Player_Dead_Time), 0);
  EXPECT_TRUE(Matches(forever(), {{MSG_STOC_Player_Dead_Forever, {1}}}));
  // No role now: the world refuses, role creation is open, and the name is free.
  EXPECT_TRUE(Matches(Ask(*c, srv::BodyWriter(MSG_CTOS_Map_Search), MSG_STOC_Map_Search_Error),
                      {{MSG_STOC_Map_Search_Error, {-2}}}));
  ASSERT_TRUE(c->CreateRole(2, 1, "Mortal", "again"));
  const int32_t second = ResultOf(*c, MSG_STOC_Player_Create_Result);
  // The new role has a higher id even though it takes the same name, so the two cannot be confused
  // by id.
  EXPECT_GT(second, first);
  ASSERT_TRUE(c->Enter());
  const auto entered = c->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(entered);
  const int info = Find(*entered, MSG_STOC_Player_Info);
  ASSERT_GE(info, 0);
  // The role's id is the first field of its info; this shows that the new role was entered and not
  // the buried one.
  EXPECT_EQ(static_cast<int64_t>((*entered)[static_cast<size_t>(info)].reader().u32()), second);
  EXPECT_EQ(Find(Search(*c), MSG_STOC_Touch_Type) >= 0, true) << "the new role plays";

  srv::Database db(server_->DbPath());
  srv::Statement graves(db.handle(), "SELECT name, account_id FROM graves");
  ASSERT_TRUE(graves.step());
  EXPECT_EQ(graves.columnText(0), "Mortal");
  // Exactly one grave: the second step finds no further row. The count below shows that the dead
  // role has left the roles table.
  EXPECT_FALSE(graves.step());
  srv::Statement roles(db.handle(), "SELECT COUNT(*) FROM roles");
  ASSERT_TRUE(roles.step());
  EXPECT_EQ(roles.columnInt(0), 1);
}

// Two roles in one area. The plan's steps are taken by whoever searches or
// arrives next, in this order.
class PlayerFightTest : public CombatTest {
  // In order: Alpha meets Beta; Beta leaves and comes back, meeting nothing on both moves; Alpha
  // meets Beta; Beta searches into the trap; Alpha meets Beta twice more, once for the kill and
  // once for the offline check. A search or move added to the test shifts all the steps after it.
  std::string Extra() const override {
    return "encounter_plan = player, nothing, nothing, player, trap:500, player, player\nattack_plan = kill\n";
  }
};

// The attacks refused because the victim has left or is dead use up no step of the attack plan, so
// its single kill is still there for the third meeting.
TEST_F(PlayerFightTest, OneRoleAttacksAnotherWhoIsToldAtOnce) {
  auto a = Connect();
  auto b = Connect();
  ASSERT_GT(a->Play("alpha", "password", "Alpha"), 0);
  ASSERT_GT(b->Play("beta", "password", "Beta"), 0);
  // A role is told from a monster by the second number of the opponent record, 1 here, and by type
  // 5 where a monster has 4.
  auto meet = [&] {
    const auto got = Search(*a);
    EXPECT_TRUE(Matches(got, {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Monster, {0, 1, 0, 1}},
                              {MSG_STOC_Touch_Type, {5, 0}}}));
    if (got.size() > 1) {
      EXPECT_EQ(OpponentName(got[1]), "Beta");
    }
  };
  auto move = [&](int area) { return Ask(*b, With(MSG_CTOS_Move, area), MSG_STOC_Player_Move); };

  meet();
  move(1);
  EXPECT_TRUE(Matches(Attack(*a), {{MSG_STOC_Attack_Player_Error, {-3}}})) << "left";
  move(0);
  meet();
  ASSERT_GE(Find(Search(*b), MSG_STOC_Player_Dead_Time), 0);
  EXPECT_TRUE(Matches(Attack(*a), {{MSG_STOC_Attack_Player_Error, {-4}}})) << "dead";
  ASSERT_EQ(Ask(*b, srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result).back().firstInt(), 1);
  // Reads the rest of the revival's answers, so that the first thing Beta receives next is the
  // blow.
  b->Until(MSG_STOC_Player_HP);

  meet();
  EXPECT_TRUE(Matches(Attack(*a), {{MSG_STOC_Player_HP, {100}},
                                   {MSG_STOC_Kill_Nub, {1}},
                                   {MSG_STOC_Drop_Item, {2}},
                                   {MSG_STOC_Touch_Attack, {-1, 100, 1, 0, 0, 0, 0, 10}},
                                   {MSG_STOC_Player_Exp, {0, 10}}}));
  // The victim: the blow first, its two unworn items gone, then the death
  // record of a kill by a player (kind 3: the death screen opens at once).
  const auto told = b->Until(MSG_STOC_Player_Dead_Time);
  ASSERT_TRUE(told);
  // The damage, the hit points left, and the length of the attacker's name, whose 5 bytes follow.
  EXPECT_TRUE(Matches({told->front()}, {{MSG_STOC_Attack_By_Player, {100, 0, 5}}}));
  auto blow = told->front().reader();
  blow.i32(), blow.i32(), blow.i32();
  EXPECT_EQ(std::string(FixedText(blow.bytes(5))), "Alpha");
  int removed = 0;
  for (const Answer& x : *told) removed += x.id == MSG_STOC_Item_Del ? 1 : 0;
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(told->back().firstInt(), 3);

  // The spoils are the victim's items.
  for (int i : {0, 1})
    EXPECT_EQ(Ask(*a, With(MSG_CTOS_Drop_Item_Pick, i), MSG_STOC_Drop_Item_Pick_Result).back().firstInt(), 1);

  // The attack log: the kill, then nothing newer with the cursor it gave.
  const auto log = Ask(*a, With(MSG_CTOS_Attack_List, 1), MSG_STOC_Attack_List_End);
  // One line for the kill and the end marker, whose number is the cursor for the next request.
  ASSERT_EQ(log.size(), 2u);
  auto line = log[0].reader();
  EXPECT_EQ(line.u32(), 0u);
  line.u32();
  EXPECT_EQ(line.i32(), 0) << "the area";
  EXPECT_EQ(FixedText(line.bytes(32)), "Alpha");
  EXPECT_EQ(FixedText(line.bytes(32)), "") << "no weapon worn";
  EXPECT_EQ(FixedText(line.bytes(32)), "Beta");
  EXPECT_EQ(line.i32(), 0) << "colour";
  EXPECT_EQ(line.i32(), 1) << "streak";
  const int32_t cursor = log[1].firstInt();
  EXPECT_GT(cursor, 1);
  // With nothing newer to tell, the answer is the end marker alone, with the cursor unchanged.
  EXPECT_TRUE(Matches(Ask(*a, With(MSG_CTOS_Attack_List, cursor), MSG_STOC_Attack_List_End),
                      {{MSG_STOC_Attack_List_End, {cursor}}}));

  // A victim that went offline cannot be attacked.
  ASSERT_EQ(Ask(*b, srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result).back().firstInt(), 1);
  b->Until(MSG_STOC_Player_HP);
  meet();
  // Counts the connections the server has logged as closed. The count is taken before Beta
  // disconnects, so that earlier closings are not mistaken for this one.
  auto closes = [&] {
    const std::string log = server_->LogText();
    size_t n = 0;
    for (size_t at = log.find(") closed: "); at != std::string::npos; at = log.find(") closed: ", at + 1)) ++n;
    return n;
  };
  const size_t before = closes();
  b.reset();
  // Closing the client's end does not mean the server has noticed it yet; an attack sent too soon
  // could still find Beta online. The wait gives up after 250 rounds of 20 ms, 5 seconds.
  for (int i = 0; i < 250 && closes() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Matches(Attack(*a), {{MSG_STOC_Attack_Player_Error, {-2}}})) << "offline";
}

// Two crabs, then a role: only the role counts as a kill.
class KillCountTest : public CombatTest {
  std::string Extra() const override {
    return "encounter_plan = monster:1, monster:1, player\nattack_plan = kill, kill, kill\n";
  }
};

TEST_F(KillCountTest, KillsAndStreaksCountPlayersOnly) {
  auto a = Connect();
  auto b = Connect();
  const int64_t alpha = a->Play("alpha", "password", "Alpha");
  ASSERT_GT(alpha, 0);
  ASSERT_GT(b->Play("beta", "password", "Beta"), 0);
  for (int crab = 0; crab < 2; ++crab) {
    Search(*a);
    const auto won = Attack(*a);
    EXPECT_GE(Find(won, MSG_STOC_Drop_Item), 0) << "won";
    // The spoils show that the fight was won, so the missing kill count is not due to a fight that
    // went wrong.
    EXPECT_LT(Find(won, MSG_STOC_Kill_Nub), 0) << "a monster is no kill";
  }
  Search(*a);
  const auto won = Attack(*a);
  const int kills = Find(won, MSG_STOC_Kill_Nub);
  ASSERT_GE(kills, 0);
  EXPECT_EQ(won[static_cast<size_t>(kills)].firstInt(), 1);
  const auto log = Ask(*a, With(MSG_CTOS_Attack_List, 1), MSG_STOC_Attack_List_End);
  // One line and the end marker: the two crabs have left no line in the log.
  ASSERT_EQ(log.size(), 2u);
  auto line = log[0].reader();
  // Skips two numbers, the area, the three 32-byte names and the colour to reach the streak. The
  // comma operator evaluates from left to right, which keeps the reads in order.
  line.u32(), line.u32(), line.i32(), line.bytes(96), line.i32();
  EXPECT_EQ(line.i32(), 1) << "the streak";
  srv::Database db(server_->DbPath());
  // Read while the server is still running, so the counts have to be in the database already and
  // not wait for a shutdown.
  srv::Statement row(db.handle(), ("SELECT kills, kill_streak FROM roles WHERE id = " + std::to_string(alpha)).c_str());
  ASSERT_TRUE(row.step());
  EXPECT_EQ(row.columnInt(0), 1);
  EXPECT_EQ(row.columnInt(1), 1);
}

// The one attacked strikes back and kills: it wins the fight.
class PlayerCounterTest : public CombatTest {
  std::string Extra() const override { return "encounter_plan = player\nattack_plan = counter_kill\n"; }
};

TEST_F(PlayerCounterTest, AVictimWhoseStrikeBackKillsWinsTheFight) {
  auto a = Connect();
  auto b = Connect();
  ASSERT_GT(a->Play("alpha", "password", "Alpha"), 0);
  ASSERT_GT(b->Play("beta", "password", "Beta"), 0);
  Search(*a);
  // Alpha strikes for 10 - 5/2 = 8, and the strike back takes all of Alpha's 100 hit points. The
  // attacker learns of its own death before the exchange.
  EXPECT_TRUE(Matches(Attack(*a), {{MSG_STOC_Player_HP, {0}},
                                   {MSG_STOC_Player_Dead_Time, {0}},
                                   {MSG_STOC_Touch_Attack, {-1, 8, 0, 1, 1, 100, 1, 0}}}));
  const auto told = b->Until(MSG_STOC_Kill_Nub);
  ASSERT_TRUE(told);
  // 8 damage leaves Beta 92 hit points; the kill is counted for Beta, although Alpha began the
  // fight.
  EXPECT_TRUE(Matches(*told, {{MSG_STOC_Attack_By_Player, {8, 92, 5}}, {MSG_STOC_Kill_Nub, {1}}}));
  const auto log = Ask(*b, With(MSG_CTOS_Attack_List, 1), MSG_STOC_Attack_List_End);
  ASSERT_EQ(log.size(), 2u);
  auto line = log[0].reader();
  line.u32(), line.u32(), line.i32();
  EXPECT_EQ(FixedText(line.bytes(32)), "Beta") << "the winner is the attacker of the log line";
  line.bytes(32);
  EXPECT_EQ(FixedText(line.bytes(32)), "Alpha");
}

// Two players, Alpha at level 1 and Beta at level 3: the experience of a
// kill is the victim's level's, and a death starts the killer's streak again.
class PlayerStreakTest : public CombatTest {
  // The third fight is the one Alpha loses; it stands between kills so that the last one shows
  // whether the streak was reset.
  std::string Extra() const override {
    return "encounter_plan = player, player, player, player\nattack_plan = kill, kill, counter_kill, kill\n";
  }

 protected:
  // Both roles are created through the server, then Beta's level is changed directly in the
  // database while the server is stopped, and both log in again. The scopes close the clients
  // before the stop and the store before the new start.
  void SetUp() override {
    CombatTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the server is used.
    if (HasFatalFailure()) return;
    {
      auto a = Connect();
      auto b = Connect();
      ASSERT_GT(a->Play("alpha", "password", "Alpha"), 0);
      ASSERT_GT(b->Play("beta", "password", "Beta"), 0);
    }
    ASSERT_EQ(server_->Stop(), 0);
    {
      srv::Storage store(server_->DbPath(), "normal");
      // Beta registered second and so has account 2; the name is checked before the role is
      // changed.
      auto beta = store.loadRoleOfAccount(2);
      ASSERT_TRUE(beta);
      ASSERT_EQ(beta->name, "Beta");
      beta->lv = 3;
      store.beginTurn();
      store.saveRole(*beta);
      store.commitTurn();
    }
    ASSERT_TRUE(server_->Start()) << server_->LogText();
    a_ = Rejoin("alpha", "password");
    b_ = Rejoin("beta", "password");
    ASSERT_TRUE(a_ && b_);
    // The answers to entering the game are read here, so that the tests begin with an empty queue.
    a_->Until(MSG_STOC_Player_EnterGame);
    b_->Until(MSG_STOC_Player_EnterGame);
  }
  // Alpha meets Beta and attacks; the answers to the attack.
  std::vector<Answer> Fight() {
    // EXPECT and not ASSERT, because a fatal assertion can be used only in a function that returns
    // nothing.
    EXPECT_TRUE(Matches(Search(*a_), {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Monster}, {MSG_STOC_Touch_Type, {5, 0}}}));
    return Attack(*a_);
  }
  // Reads on to the hit points, the last answer of a revival, so that no leftovers reach the next
  // fight.
  static void Revive(GameClient& c) {
    ASSERT_EQ(Ask(c, srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result).back().firstInt(), 1);
    c.Until(MSG_STOC_Player_HP);
  }
  // Returns the total experience reported, not the gain of one fight, or 0 if none was sent.
  static uint32_t ExpOf(const std::vector<Answer>& got) {
    const int at = Find(got, MSG_STOC_Player_Exp);
    if (at < 0) return 0;
    auto r = got[static_cast<size_t>(at)].reader();
    r.i32();
    return r.u32();
  }

  std::unique_ptr<GameClient> a_, b_;
};

TEST_F(PlayerStreakTest, AKillPaysTheVictimsLevelAndADeathRestartsTheStreak) {
  EXPECT_EQ(ExpOf(Fight()), 30u) << "10 for each of the victim's three levels, not the killer's one";
  Revive(*b_);
  // The total after two kills, 30 and 30. It stays below the 100 of level 1, so no level takes
  // anything from it.
  EXPECT_EQ(ExpOf(Fight()), 60u);
  Revive(*b_);
  ASSERT_GE(Find(Fight(), MSG_STOC_Player_Dead_Time), 0) << "Beta strikes back and kills";
  Revive(*a_);
  ASSERT_GE(Find(Fight(), MSG_STOC_Kill_Nub), 0);

  // The attack log, oldest first: who killed whom, with which streak.
  const auto log = Ask(*a_, With(MSG_CTOS_Attack_List, 1), MSG_STOC_Attack_List_End);
  std::vector<std::pair<std::string, int>> lines;
  for (const Answer& x : log) {
    if (x.id != MSG_STOC_Attack_List) continue;
    auto r = x.reader();
    r.u32(), r.u32(), r.i32();
    const std::string attacker(FixedText(r.bytes(32)));
    r.bytes(32), r.bytes(32), r.i32();
    lines.emplace_back(attacker, r.i32());
  }
  // Beta's win is a line of its own with streak 1. Alpha's last kill has streak 1 again, where a
  // streak that outlived the death would show 3.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"Alpha", 1}, {"Alpha", 2}, {"Beta", 1}, {"Alpha", 1}}))
      << "the kill after Alpha's death starts a new streak";
}

// Unplanned fights: one seed, the same bytes; another seed, others.
class DrawnFightTest : public CombatTest {
  // Without plans the outcomes are drawn; the kinds of encounter other than fights with monsters
  // are set to 0 so that the searches lead to fights.
  std::string Extra() const override { return "enc_nothing = 0\nenc_item = 0\nenc_trap = 0\nenc_player = 0\nwin_drops = -1\n"; }
};

TEST_F(DrawnFightTest, FightsRepeatByTheSeed) {
  auto fights = [](GameClient& c) {
    std::vector<std::vector<uint8_t>> bodies;
    // The braced list is evaluated from left to right, so each search is sent before the attack
    // that belongs to it. If the role dies on the way, the refusals are compared as well.
    for (int i = 0; i < 8; ++i)
      for (const auto& got : {Search(c), Attack(c)})
        for (const Answer& a : got)
          if (a.id != MSG_STOC_Player_Dead_Time) bodies.push_back(a.body);  // it carries the clock
    return bodies;
  };
  auto c = Connect();
  ASSERT_GT(c->Play("drawn", "password", "Drawn"), 0);
  const auto first = fights(*c);
  // A separate server with the same config and seed, where a role of the same name makes the same
  // requests from a fresh start.
  ServerProcess twin(Config());
  ASSERT_TRUE(twin.Start());
  GameClient c2;
  ASSERT_TRUE(c2.Connect(twin.Port()));
  ASSERT_GT(c2.Play("drawn", "password", "Drawn"), 0);
  EXPECT_EQ(fights(c2), first);
  // Only the seed differs from the other two servers, so a difference in the answers comes from
  // the draws.
  ServerProcess other(Config(), {"--seed", "9"});
  ASSERT_TRUE(other.Start());
  GameClient c3;
  ASSERT_TRUE(c3.Connect(other.Port()));
  ASSERT_GT(c3.Play("drawn", "password", "Drawn"), 0);
  EXPECT_NE(fights(c3), first);
}

// The tutorial's fight: the tour's travel meets the area's weakest monster
// seen first, the attack wins at one blow, and the tour goes on at step 17.
class TourFightTest : public CombatTest {
  // The planned miss is there to be overruled: if the tour did not decide the fight itself, the
  // attack would do no damage.
  std::string Extra() const override { return "start_help_step = 12\nattack_plan = miss_noback\n"; }
};

TEST_F(TourFightTest, TheToursFightIsWonAndTheTourGoesOn) {
  auto c = Connect();
  ASSERT_GT(c->Play("pupil", "password", "Pupil"), 0);
  const auto arrived = Ask(*c, With(MSG_CTOS_Move, 0), MSG_STOC_Player_Move);
  const int met = Find(arrived, MSG_STOC_Touch_Monster);
  ASSERT_GE(met, 0);
  // The first number is 1 when the role sees the monster first; in the ordinary encounters above
  // it is 0.
  EXPECT_TRUE(Matches({arrived[static_cast<size_t>(met)]}, {{MSG_STOC_Touch_Monster, {1, 0, 0}}})) << "seen first";
  const auto won = Attack(*c);
  const int exchange = Find(won, MSG_STOC_Touch_Attack);
  ASSERT_GE(exchange, 0);
  auto x = won[static_cast<size_t>(exchange)].reader();
  x.i32();
  EXPECT_GT(x.i32(), 0);
  EXPECT_EQ(x.i32(), 1) << "a kill, whatever the attack plan says";
  // The four fields about the strike back: its two flags, its damage and whether it killed.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(x.i32(), 0) << "nothing struck back";
  EXPECT_GT(x.i32(), 0) << "experience";
  // The search starts at the exchange, which has index 0 there, so a result above 0 means the
  // level came after it.
  EXPECT_GT(Find({won.begin() + exchange, won.end()}, MSG_STOC_Player_LevelUP), 0) << "the milestone's level";
  c.reset();
  auto again = Rejoin("pupil", "password");
  ASSERT_NE(again, nullptr);
  const auto entered = again->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(entered);
  auto info = entered->front().reader();
  // The tour's step stands behind 264 bytes of other fields in the info that opens the entry
  // answers.
  info.bytes(264);
  EXPECT_EQ(info.i32(), 17) << "resumes at the search";
}

TEST_F(CombatTest, AnAttackWithNothingOpenIsRefused) {
  auto c = Connect();
  ASSERT_GT(c->Play("idle", "password", "Idle"), 0);
  EXPECT_TRUE(Matches(Attack(*c), {{MSG_STOC_Attack_Player_Error, {-5}}}));
  // Leaving a fight is sent without waiting, and a request that does have an answer follows it. If
  // leaving were answered, that answer would come first and the list would not match.
  c->Send(srv::BodyWriter(MSG_CTOS_Cancel_Attack));
  EXPECT_TRUE(Matches(Ask(*c, srv::BodyWriter(MSG_CTOS_ADDGameConnect), MSG_STOC_AddGameConnect_Result),
                      {{MSG_STOC_AddGameConnect_Result, {1}}}))
      << "leaving a fight has no answer";
}

}  // namespace
}  // namespace lwtest
