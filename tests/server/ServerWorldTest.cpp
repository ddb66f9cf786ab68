// Travel, search, items and traps over real connections: the exact answers
// of every planned outcome, the refusals, the traps lying in the store, and
// that each role's draws depend only on the seed and its own requests.
#include <memory>

#include "server/StaticData.h"
#include "server/Storage.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Returns the first match in table order, so tests and server agree on an item without a fixed ID.
// The predicate is a plain function pointer, which a lambda fits only if it captures nothing. The
// fallback item is static because a reference to it is returned.
const SItemData& FirstItem(bool (*pred)(const SItemData&)) {
  for (int i = 0; i < Tables().itemCount(); ++i)
    if (pred(*Tables().itemByIndex(i))) return *Tables().itemByIndex(i);
  static SItemData none;
  ADD_FAILURE() << "no such item";
  return none;
}
const SItemData& Sword() {
  return FirstItem([](const SItemData& d) { return d.m_nType == 1 && d.m_nEquipPos == 0; });
}
// The tests take m_nValue1[1] of this item as the damage of a trap that states none of its own.
const SItemData& TrapItem() {
  return FirstItem([](const SItemData& d) { return d.m_nValue1[0] == 4; });
}

class WorldTest : public ServerTest {
 protected:
  std::string Config() const override {
    return "start_tili = 30\nstart_hp = 100\ntrap_setter_name = Hunter\n" + Plan() + Extra();
  }
  virtual std::string Plan() const { return ""; }
  virtual std::string Extra() const { return ""; }

  static std::vector<Answer> Search(GameClient& c, uint32_t last = MSG_STOC_Touch_Type) {
    c.Send(srv::BodyWriter(MSG_CTOS_Map_Search));
    auto got = c.Until(last);
    return got ? *got : std::vector<Answer>{};
  }
  static std::vector<Answer> Move(GameClient& c, int area) {
    srv::BodyWriter w(MSG_CTOS_Move);
    w.i32(area);
    c.Send(w);
    auto got = c.Until(MSG_STOC_Player_Move);
    return got ? *got : std::vector<Answer>{};
  }
  // Sends a travel and reads its answers up to 920156; the arrival may come later.
  static bool Depart(GameClient& c, int area) {
    srv::BodyWriter w(MSG_CTOS_Move);
    w.i32(area);
    c.Send(w);
    return c.Until(MSG_STOC_Scene_Player_Nub).has_value();
  }
  static std::vector<Answer> Pick(GameClient& c) {
    c.Send(srv::BodyWriter(MSG_CTOS_Touch_Item_Pick));
    auto got = c.Until(MSG_STOC_Touch_Item_Pick_Result);
    return got ? *got : std::vector<Answer>{};
  }
};

// Four searches use up this plan in order: nothing, the sword, a trap with 30 damage, and a trap
// with the damage of the trap item.
class PlannedSearchTest : public WorldTest {
  std::string Plan() const override {
    return "encounter_plan = nothing, item:" + std::to_string(Sword().m_nID) + ", trap:30, trap\n";
  }
};

TEST_F(PlannedSearchTest, EachPlannedOutcomeAnswersInOrder) {
  auto c = Connect();
  ASSERT_GT(c->Play("seeker", "password", "Seeker"), 0);
  const SItemData& sword = Sword();
  const SItemData& trap = TrapItem();

  // Matches compares just the leading values that are listed, so a longer body still fits. Stamina
  // falls from 30 to 25; in Touch_Type the first value is the kind of encounter, 3 for nothing,
  // and the second is 0 for a search or 1 for an arrival.
  EXPECT_TRUE(Matches(Search(*c), {{MSG_STOC_Player_TiLi, {25, 100}}, {MSG_STOC_Touch_Type, {3, 0}}}));
  EXPECT_TRUE(Matches(Search(*c), {{MSG_STOC_Player_TiLi, {20, 100}},
                                   {MSG_STOC_Touch_Item, {0, sword.m_nID, 1, 0, sword.m_nValue2[1], -1,
                                                          sword.m_nAttribValue}},
                                   {MSG_STOC_Touch_Type, {1, 0}}}));

  auto hurt = Search(*c);
  EXPECT_TRUE(Matches(hurt, {{MSG_STOC_Player_TiLi, {15, 100}},
                             {MSG_STOC_Touch_Trap, {0, trap.m_nID}},
                             {MSG_STOC_Player_HP, {70}},
                             {MSG_STOC_Touch_Type, {2, 0}}}));
  ASSERT_EQ(hurt.size(), 4u);
  auto r = hurt[1].reader();
  r.i32(), r.i32();
  // The plan names no setter, so the name comes from trap_setter_name in the base configuration.
  EXPECT_EQ(FixedText(r.bytes(32)), "Hunter");
  EXPECT_EQ(r.i32(), 30);

  // The last trap does the trap item's own damage; 500 or more kills.
  const int damage = trap.m_nValue1[1];
  auto last = Search(*c);
  // The first trap left 100 - 30 = 70 HP, so damage from 70 up is deadly here. HP then stops at 0,
  // and a death record comes between the HP and the closing answer.
  if (damage >= 70) {
    EXPECT_TRUE(Matches(last, {{MSG_STOC_Player_TiLi, {10, 100}},
                               {MSG_STOC_Touch_Trap, {0, trap.m_nID}},
                               {MSG_STOC_Player_HP, {0}},
                               {MSG_STOC_Player_Dead_Time, {0}},
                               {MSG_STOC_Touch_Type, {2, 0}}}));
  } else {
    EXPECT_TRUE(Matches(last, {{MSG_STOC_Player_TiLi, {10, 100}},
                               {MSG_STOC_Touch_Trap, {0, trap.m_nID}},
                               {MSG_STOC_Player_HP, {70 - damage}},
                               {MSG_STOC_Touch_Type, {2, 0}}}));
  }
}

class DeadlyTrapTest : public WorldTest {
  std::string Plan() const override { return "encounter_plan = trap:500, item\n"; }
};

TEST_F(DeadlyTrapTest, DeathIsRecordedAndRefusesTheWorld) {
  auto c = Connect();
  ASSERT_GT(c->Play("victim", "password", "Victim"), 0);
  auto got = Search(*c);
  // The death record is read by its position below, so the order must hold before the test goes
  // on.
  ASSERT_TRUE(Matches(got, {{MSG_STOC_Player_TiLi},
                            {MSG_STOC_Touch_Trap, {0, TrapItem().m_nID}},
                            {MSG_STOC_Player_HP, {0}},
                            {MSG_STOC_Player_Dead_Time, {0}},
                            {MSG_STOC_Touch_Type, {2, 0}}}));
  // The record holds the death kind, the date as year, month and day digits, the time as hour,
  // minute and second digits (at most 235959), and a name that follows its own length.
  auto d = got[3].reader();
  d.i32();
  EXPECT_GT(d.u32(), 20000101u) << "local date";
  EXPECT_LT(d.u32(), 240000u) << "local time";
  EXPECT_EQ(d.bytes(d.i32()), "Hunter");

  // The dead neither search nor travel; the plan's item waits for another.
  EXPECT_TRUE(Matches(Search(*c, MSG_STOC_Map_Search_Error), {{MSG_STOC_Map_Search_Error, {-2}}}));
  // One search leaves 25 stamina, more than the 10 a move costs, so the refusal comes from being
  // dead. The role stays in area 0.
  EXPECT_TRUE(Matches(Move(*c, 3), {{MSG_STOC_Player_Move, {-1, 0}}}));

  // The record survives a new session: 920107 carries it.
  c->Close();
  auto again = Rejoin("victim", "password");
  ASSERT_TRUE(again);
  auto info = again->Until(MSG_STOC_Player_Info);
  ASSERT_TRUE(info);
  auto p = info->back().reader();
  // The skipped fields add up to 240 bytes, which puts the dead flag at 240. Another 36 bytes lead
  // to the death kind at 280, then come date, time and the fixed 32-byte name. The sum must follow
  // any change of the record.
  p.bytes(4 + 32 + 4 * 10 + 4 * 2 + 64 + 4 * 5 + 4 * 8 + 4 * 8 + 4 * 2);
  EXPECT_EQ(p.i32(), 1) << "dead";
  p.bytes(4 * 9);
  EXPECT_EQ(p.i32(), 0) << "death kind";
  p.u32(), p.u32();
  EXPECT_EQ(FixedText(p.bytes(32)), "Hunter");
}

class TravelTest : public WorldTest {
  std::string Plan() const override {
    return "encounter_plan = item:" + std::to_string(Sword().m_nID) + ", nothing\n";
  }
};

TEST_F(TravelTest, ArrivalAnswersBeforeTheMoveAndCountsFollow) {
  auto c = Connect();
  ASSERT_GT(c->Play("walker", "password", "Walker"), 0);
  auto got = Move(*c, 5);
  // A move costs 10 stamina, 30 to 20. The first value of Touch_Item and the second of Touch_Type
  // are 1 here, since the item was met on arrival.
  ASSERT_TRUE(Matches(got, {{MSG_STOC_Player_TiLi, {20, 100}},
                            {MSG_STOC_Scene_Player_Nub, {20}},
                            {MSG_STOC_Touch_Item, {1, Sword().m_nID, 1}},
                            {MSG_STOC_Touch_Type, {1, 1}},
                            {MSG_STOC_Player_Move, {1, 5}}}));
  auto n = got[1].reader();
  // The leading number gives the length of the list. It was checked to be 20 above, and there is
  // one head count per area, indexed by area.
  std::vector<int32_t> counts(static_cast<size_t>(n.i32()));
  for (auto& v : counts) v = n.i32();
  // The counts already include this move: the role has left area 0 and stands in area 5.
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[5], 1);

  // The current area is a valid destination; the arrival meets nothing.
  EXPECT_TRUE(Matches(Move(*c, 5), {{MSG_STOC_Player_TiLi, {10, 100}},
                                    {MSG_STOC_Scene_Player_Nub},
                                    {MSG_STOC_Touch_Type, {3, 1}},
                                    {MSG_STOC_Player_Move, {1, 5}}}));
  // Refusals: unknown areas, then too little stamina (10 left, 10 needed: one more move).
  for (int bad : {-1, 20, 1 << 30}) EXPECT_TRUE(Matches(Move(*c, bad), {{MSG_STOC_Player_Move, {-1, 5}}})) << bad;
  // Both plan entries are used up by now, so the encounter is left open and the closing answer
  // alone is checked.
  EXPECT_EQ(Move(*c, 7).back().firstInt(), 1);
  EXPECT_TRUE(Matches(Move(*c, 8), {{MSG_STOC_Player_Move, {-1, 7}}}));
  EXPECT_TRUE(Matches(Search(*c, MSG_STOC_Map_Search_Error), {{MSG_STOC_Map_Search_Error, {-1}}})) << "0 stamina";
}

// The plan's first item has not been met yet, as the role has neither searched nor moved. Result 0
// means there is nothing to pick.
TEST_F(TravelTest, PickWithoutAnItemIsRefused) {
  auto c = Connect();
  ASSERT_GT(c->Play("grabber", "password", "Grabber"), 0);
  EXPECT_TRUE(Matches(Pick(*c), {{MSG_STOC_Touch_Item_Pick_Result, {0}}}));
}

class DelayedArrivalTest : public WorldTest {
  std::string Plan() const override { return "encounter_plan = nothing\n"; }
  std::string Extra() const override { return "move_answer_delay_ms = 300\n"; }
};

TEST_F(DelayedArrivalTest, TheArrivalComesLate) {
  auto c = Connect();
  ASSERT_GT(c->Play("slow", "password", "Slow"), 0);
  ASSERT_TRUE(Depart(*c, 4));
  const auto start = std::chrono::steady_clock::now();
  auto rest = c->Until(MSG_STOC_Player_Move);
  ASSERT_TRUE(rest);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_TRUE(Matches(*rest, {{MSG_STOC_Touch_Type, {3, 1}}, {MSG_STOC_Player_Move, {1, 4}}}));
}

// A traveller that dies before it arrives (a search on the way walks into a
// trap) arrives nowhere, and its arrival never reaches the role it makes next.
class DeathOnTheWayTest : public WorldTest {
  std::string Plan() const override {
    return "encounter_plan = trap:500, item:" + std::to_string(Sword().m_nID) + "\n";
  }
  std::string Extra() const override { return "move_answer_delay_ms = 200\nstart_tili = 100\n"; }
};

TEST_F(DeathOnTheWayTest, DeathCancelsThePendingArrival) {
  auto c = Connect();
  ASSERT_GT(c->Play("doomed", "password", "Doomed"), 0);
  ASSERT_TRUE(Depart(*c, 1));
  ASSERT_TRUE(Matches(Search(*c), {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Trap}, {MSG_STOC_Player_HP, {0}},
                                   {MSG_STOC_Player_Dead_Time}, {MSG_STOC_Touch_Type, {2, 0}}}));
  // Everything from here on: death for good, a new role, its own travel, due
  // after the old one's would have been.
  std::vector<Answer> after;
  auto until = [&](uint32_t id) {
    auto got = c->Until(id);
    if (got) after.insert(after.end(), got->begin(), got->end());
    return got.has_value();
  };
  c->Send(srv::BodyWriter(MSG_CTOS_Player_Dead_Forever));
  ASSERT_TRUE(until(MSG_STOC_Player_Dead_Forever));
  ASSERT_TRUE(c->CreateRole(2, 1, "Reborn", "again"));
  ASSERT_TRUE(until(MSG_STOC_Player_Create_Result));
  ASSERT_TRUE(c->Enter());
  ASSERT_TRUE(until(MSG_STOC_Player_EnterGame));
  srv::BodyWriter away(MSG_CTOS_Move);
  away.i32(2);
  c->Send(away);
  ASSERT_TRUE(until(MSG_STOC_Scene_Player_Nub));  // kept: an old arrival must show among them
  const size_t travel = after.size();
  ASSERT_TRUE(until(MSG_STOC_Player_Move));
  int arrivals = 0;
  for (const Answer& a : after) arrivals += a.id == MSG_STOC_Player_Move ? 1 : 0;
  EXPECT_EQ(arrivals, 1) << "the new role's own";
  EXPECT_TRUE(Matches({after.begin() + static_cast<std::ptrdiff_t>(travel), after.end()},
                      {{MSG_STOC_Touch_Item, {1, Sword().m_nID}}, {MSG_STOC_Touch_Type, {1, 1}},
                       {MSG_STOC_Player_Move, {1, 2}}}))
      << "the plan's next step is the new role's";
  EXPECT_EQ(Pick(*c).back().firstInt(), 1);
}

// Traps that players set lie in the store: the oldest one of the area that
// the role did not set catches it, once.
class LyingTrapTest : public WorldTest {
  // With the other kinds of encounter weighted 0, a search ends in a lying trap or in nothing.
  std::string Extra() const override { return "enc_nothing = 0\nenc_item = 0\nenc_monster = 0\nenc_player = 0\n"; }
};

TEST_F(LyingTrapTest, TheOldestForeignTrapCatchesOnce) {
  auto c = Connect();
  const int64_t id = c->Play("stepper", "password", "Stepper");
  ASSERT_GT(id, 0);
  c->Close();
  // The server is stopped before the test writes to its database file, and the block below closes
  // the store again before the server restarts.
  ASSERT_EQ(server_->Stop(), 0);
  {
    srv::Storage store(server_->DbPath(), "full");
    store.beginTurn();
    store.addTrap({-1, 0, TrapItem().m_nID, 11, id, "Stepper"}, 1);  // its own: never
    // The last argument rises from trap to trap and sets their age. The setters' IDs belong to no
    // role in this test; they just have to differ from the role's own.
    store.addTrap({-1, 0, TrapItem().m_nID, 12, id + 100, "Older"}, 2);
    store.addTrap({-1, 0, TrapItem().m_nID, 13, id + 101, "Newer"}, 3);
    store.addTrap({-1, 1, TrapItem().m_nID, 14, id + 102, "Elsewhere"}, 4);
    store.commitTurn();
  }
  ASSERT_TRUE(server_->Start());
  auto again = Rejoin("stepper", "password");
  ASSERT_TRUE(again && again->Until(MSG_STOC_Player_EnterGame));
  std::vector<std::string> setters;
  // Three searches for two catchable traps: the first two take them away, and the third shows that
  // neither the role's own trap nor the one in area 1 steps in.
  for (int i = 0; i < 3; ++i) {
    auto got = Search(*again);
    ASSERT_FALSE(got.empty());
    if (got.size() < 2 || got[1].id != MSG_STOC_Touch_Trap) {
      EXPECT_TRUE(Matches(got, {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Type, {3, 0}}})) << "no trap left";
      continue;
    }
    auto r = got[1].reader();
    r.i32(), r.i32();
    setters.push_back(FixedText(r.bytes(32)));
  }
  EXPECT_EQ(setters, (std::vector<std::string>{"Older", "Newer"}));
}

// Two servers with one seed: a role's answers are the same bytes, whatever
// another role does in between; another seed changes them. (No meetings of
// players: the other role's presence would be one.)
class DrawTest : public WorldTest {
  // Ten searches cost 50 stamina, more than the base 30, so the start value is raised.
  std::string Extra() const override { return "start_tili = 100\nenc_item = 60\nenc_trap = 0\nenc_player = 0\n"; }
};

// Gathers the raw bodies of ten searches for a byte comparison. The other role's search is awaited
// before the next one is sent, which keeps the interleaving fixed. A missing answer ends the list
// early, and the comparison with a full list then fails.
std::vector<std::vector<uint8_t>> TenSearches(GameClient& c, GameClient* other) {
  std::vector<std::vector<uint8_t>> bodies;
  for (int i = 0; i < 10; ++i) {
    if (other) {
      other->Send(srv::BodyWriter(MSG_CTOS_Map_Search));
      other->Until(MSG_STOC_Touch_Type);
    }
    c.Send(srv::BodyWriter(MSG_CTOS_Map_Search));
    const auto got = c.Until(MSG_STOC_Touch_Type);
    if (!got) break;
    for (const auto& a : *got) bodies.push_back(a.body);
  }
  return bodies;
}

TEST_F(DrawTest, EachRoleRepeatsByItsSeedAlone) {
  auto a = Connect();
  ASSERT_GT(a->Play("alpha", "password", "Alpha"), 0);
  const auto alone = TenSearches(*a, nullptr);

  // The same seed on a fresh store: the same role id, another role busy in between.
  ServerProcess twin(Config());
  ASSERT_TRUE(twin.Start());
  GameClient a2, b2;
  ASSERT_TRUE(a2.Connect(twin.Port()));
  ASSERT_TRUE(b2.Connect(twin.Port()));
  // Alpha has to register before Beta to get the same role ID as on the first server, since the
  // draws depend on it.
  ASSERT_GT(a2.Play("alpha", "password", "Alpha"), 0);
  ASSERT_GT(b2.Play("beta", "password", "Beta"), 0);
  EXPECT_EQ(TenSearches(a2, &b2), alone);

  ServerProcess other(Config(), {"--seed", "7"});
  ASSERT_TRUE(other.Start());
  GameClient a3;
  ASSERT_TRUE(a3.Connect(other.Port()));
  ASSERT_GT(a3.Play("alpha", "password", "Alpha"), 0);
  EXPECT_NE(TenSearches(a3, nullptr), alone);
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// The plan holds 50 swords, one more than the 49 searches of the test. These cost 49 * 5 = 245
// stamina, so both the start value and the maximum are raised to 400.
class PickTest : public WorldTest {
  std::string Extra() const override {
    std::string plan = "start_tili = 400\nstart_tili_max = 400\nencounter_plan = item:" + std::to_string(Sword().m_nID);
    for (int i = 0; i < 49; ++i) plan += ", item:" + std::to_string(Sword().m_nID);
    return plan + "\n";
  }
};

TEST_F(PickTest, ThePieceGoesIntoTheBagUntilItIsFull) {
  auto c = Connect();
  ASSERT_GT(c->Play("picker", "password", "Picker"), 0);
  const int sword = Sword().m_nID;
  Search(*c);
  auto got = Pick(*c);
  // Two slots at the start (weapon, supply pack): the new piece is slot 2, record 1.
  ASSERT_TRUE(Matches(got, {{MSG_STOC_Player_BagEquip, {1, 1}},
                            {MSG_STOC_Item_Set, {2, sword, 1, 1}},
                            {MSG_STOC_Chat, {2, 7, sword, 1}},
                            {MSG_STOC_Touch_Item_Pick_Result, {1}}}));
  EXPECT_TRUE(Matches(Pick(*c), {{MSG_STOC_Touch_Item_Pick_Result, {0}}})) << "picked already";

  // 47 more fill the 50 places; the next one does not fit and stays open.
  for (int i = 0; i < 47; ++i) {
    Search(*c);
    ASSERT_EQ(Pick(*c).back().firstInt(), 1) << i;
  }
  Search(*c);
  // A full bag answers -1 and not 0, and the item stays open, so asking again gives -1 once more.
  EXPECT_TRUE(Matches(Pick(*c), {{MSG_STOC_Touch_Item_Pick_Result, {-1}}}));
  EXPECT_TRUE(Matches(Pick(*c), {{MSG_STOC_Touch_Item_Pick_Result, {-1}}})) << "still lying there";

  c->Close();
  ASSERT_EQ(server_->Stop(), 0);
  srv::Storage store(server_->DbPath(), "full");
  auto role = store.loadRoleOfAccount(1);
  ASSERT_TRUE(role);
  ASSERT_EQ(role->bag.size(), 50u);
  EXPECT_EQ(role->bag[2].itemId, sword);
  EXPECT_EQ(role->bag[2].equipIndex, 1);
  // Of the 50 slots one is the supply pack, which has no equipment record; the starting weapon and
  // 48 picked swords make 49.
  EXPECT_EQ(role->equips.size(), 49u);
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

// A trap item picked up and used is set in the user's area; another role
// searching there walks into it, the setter never does.
class SetTrapTest : public WorldTest {
  std::string Extra() const override {
    return "encounter_plan = item:" + std::to_string(TrapItem().m_nID) +
           "\nenc_nothing = 0\nenc_item = 0\nenc_monster = 0\nenc_player = 0\n";
  }
};

TEST_F(SetTrapTest, AnotherRoleWalksIntoTheTrapOnce) {
  auto setter = Connect();
  ASSERT_GT(setter->Play("setter", "password", "Setter"), 0);
  auto victim = Connect();
  ASSERT_GT(victim->Play("victim", "password", "Prey"), 0);
  // The plan is shared by the roles and holds a single trap item, so the setter must search first
  // to be the one who finds it.
  Search(*setter);
  ASSERT_EQ(Pick(*setter).back().firstInt(), 1);
  srv::BodyWriter use(MSG_CTOS_Item_User);
  use.i32(2);  // after the weapon and the supply pack
  setter->Send(use);
  auto used = setter->Until(MSG_STOC_Item_User);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->back().firstInt(), 1);

  EXPECT_TRUE(Matches(Search(*setter), {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Type, {3, 0}}})) << "not its own";
  const int damage = TrapItem().m_nValue1[1];
  auto got = Search(*victim);
  // Just the beginning is compared, because damage of 100 or more would add a death record before
  // the closing answer.
  ASSERT_TRUE(Matches(got, {{MSG_STOC_Player_TiLi},
                            {MSG_STOC_Touch_Trap, {0, TrapItem().m_nID}},
                            {MSG_STOC_Player_HP, {std::max(0, 100 - damage)}}},
                      /*prefix=*/true));
  auto r = got[1].reader();
  r.i32(), r.i32();
  // A trap set by a player carries that role's name, not the configured trap_setter_name.
  EXPECT_EQ(FixedText(r.bytes(32)), "Setter");
  EXPECT_EQ(r.i32(), damage);
  EXPECT_TRUE(Matches(Search(*victim), {{MSG_STOC_Player_TiLi}, {MSG_STOC_Touch_Type, {3, 0}}})) << "caught once";
}

}  // namespace
}  // namespace lwtest
