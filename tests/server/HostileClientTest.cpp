// What a client the game's own screens would never send: a dead role that
// chats, a fight picked on the way whose state outlives the arrival, and a
// server killed at random moments under pipelined purchases.
#include <cstdlib>
#include <random>
#include <string>

#include "net/ChatRefusal.h"
#include "server/Sql.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

constexpr int kCrab = 1;

class DeadChatTest : public ServerTest {
  std::string Config() const override {
    return "start_gold = 100\nstart_hp = 100\nchat_gold_cost = 1\nencounter_plan = trap:500\n";
  }
};

TEST_F(DeadChatTest, ADeadRoleIsNotHeardAndPaysNothing) {
  auto dead = Connect();
  auto listener = Connect();
  auto voice = Connect();
  ASSERT_GT(dead->Play("ghost", "password", "Ghost"), 0);
  ASSERT_GT(listener->Play("ear", "password", "Ear"), 0);
  ASSERT_GT(voice->Play("voice", "password", "Voice"), 0);
  ASSERT_TRUE(Has(All(*dead, srv::BodyWriter(MSG_CTOS_Map_Search)), MSG_STOC_Player_Dead_Time));

  const auto said = All(*dead, OneText(MSG_CTOS_Chat, "from beyond"));
  EXPECT_TRUE(Matches(said, {{MSG_STOC_Chat_Error, {kChatDead}}})) << "no gold taken";
  // Lines reach a listener in the order they were said: the first it hears is the living one's.
  ASSERT_TRUE(Has(All(*voice, OneText(MSG_CTOS_Chat, "still here")), MSG_STOC_Player_Gold));
  auto heard = listener->Until(MSG_STOC_Chat);
  ASSERT_TRUE(heard);
  auto line = heard->back().reader();
  for (int i = 0; i < 4; ++i) line.i32();
  EXPECT_EQ(FixedText(line.bytes(32)), "Voice");
}

// A search on the way opens a fight; the arrival's own monster must still
// be open to attack, not refused as if already fought.
class ArrivalEncounterTest : public ServerTest {
  std::string Config() const override {
    return "start_tili = 400\nstart_tili_max = 400\nstart_hp = 100\nstart_attack = 10\nlevel_up_delay_ms = 0\n"
           "move_answer_delay_ms = 300\nwin_drops = 0\n"
           "encounter_plan = monster:" + std::to_string(kCrab) + ", monster:" + std::to_string(kCrab) + "\n"
           "attack_plan = miss_noback, kill\n";
  }
};

TEST_F(ArrivalEncounterTest, TheArrivalOpensItsOwnEncounter) {
  auto c = Connect();
  ASSERT_GT(c->Play("wanderer", "password", "Wanderer"), 0);
  srv::BodyWriter move(MSG_CTOS_Move);
  move.i32(2);
  c->Send(move);
  ASSERT_TRUE(c->Until(MSG_STOC_Scene_Player_Nub));
  ASSERT_TRUE(Has(All(*c, srv::BodyWriter(MSG_CTOS_Map_Search)), MSG_STOC_Touch_Monster));
  ASSERT_TRUE(Has(All(*c, srv::BodyWriter(MSG_CTOS_Touch_Attack)), MSG_STOC_Touch_Attack)) << "the missed blow";

  auto arrival = c->Until(MSG_STOC_Player_Move);
  ASSERT_TRUE(arrival);
  ASSERT_TRUE(Matches(*arrival, {{MSG_STOC_Touch_Monster, {1, 0, 0}}, {MSG_STOC_Touch_Type}, {MSG_STOC_Player_Move, {1, 2}}}));
  const auto fight = All(*c, srv::BodyWriter(MSG_CTOS_Touch_Attack));
  EXPECT_FALSE(Has(fight, MSG_STOC_Attack_Player_Error));
  ASSERT_FALSE(fight.empty());
  EXPECT_TRUE(Matches({fight.back()}, {{MSG_STOC_Player_Exp}})) << "the arrival's crab is beaten";
}

// Every request a dead role could send that would change the world, sent by
// a client that ignores the death screen: the stored role, its bag, the traps
// and the attack log stay as the death left them.
class DeadRequestsTest : public ServerTest {
  std::string Config() const override {
    return "start_gold = 500\nstart_hp = 100\nstart_tili = 300\nstart_tili_max = 300\ndoctor_cooldown_s = 0\nchat_gold_cost = 1\n"
           "encounter_plan = trap:500, item, monster:1, player\nattack_plan = kill\n";
  }

 protected:
  std::string World(int64_t role) {
    srv::Database db(server_->DbPath());
    srv::Statement s(db,
                     "SELECT (SELECT map_id || ',' || tili || ',' || gold || ',' || kills || ',' || lv || ',' || exp "
                     "|| ',' || hp || ',' || state || ',' || buffer_id || ',' || bag_add || ',' || worn0 || ',' || "
                     "dead_by FROM roles WHERE id = ?1), "
                     "(SELECT group_concat(slot || ':' || item_id || 'x' || count, ' ') FROM bag_items WHERE role_id = ?1), "
                     "(SELECT group_concat(idx || ':' || item_id || '/' || grade, ' ') FROM equipment WHERE role_id = ?1), "
                     "(SELECT COUNT(*) FROM traps), (SELECT COUNT(*) FROM attack_log)");
    s.bind(1, static_cast<long long>(role));
    if (!s.step()) return "";
    std::string out;
    for (int i = 0; i < 5; ++i) out += s.columnText(i) + " | ";
    return out;
  }
};

TEST_F(DeadRequestsTest, NothingADeadRoleSendsChangesTheWorld) {
  auto dead = Connect();
  const int64_t role = dead->Play("corpse", "password", "Corpse");
  ASSERT_GT(role, 0);
  auto other = Connect();
  ASSERT_GT(other->Play("bystander", "password", "Bystander"), 0);
  ASSERT_TRUE(Has(All(*dead, srv::BodyWriter(MSG_CTOS_Map_Search)), MSG_STOC_Player_Dead_Time));
  const std::string before = World(role);
  ASSERT_NE(before, "");

  auto req = [](uint32_t id, std::vector<int32_t> ints = {}) {
    srv::BodyWriter w(id);
    for (int32_t v : ints) w.i32(v);
    return w;
  };
  const std::vector<srv::BodyWriter> requests = {
      req(MSG_CTOS_Map_Search), req(MSG_CTOS_Touch_Item_Pick), req(MSG_CTOS_Map_Search), req(MSG_CTOS_Touch_Attack),
      req(MSG_CTOS_Drop_Item_Pick, {0}), req(MSG_CTOS_Move, {3}), req(MSG_CTOS_Item_User, {0}),
      req(MSG_CTOS_Item_User, {1}), req(MSG_CTOS_Item_Del, {1, 10260, 1}), req(MSG_CTOS_Equip_Culture, {0}),
      req(MSG_CTOS_Equip_Syn, {1, 2}), req(MSG_CTOS_Bag_AddNub), req(MSG_CTOS_Doctor), req(MSG_CTOS_State, {2}),
      OneText(MSG_CTOS_Chat, "boo"), req(MSG_CTOS_Help_Item_Use), req(MSG_CTOS_Help_Equip_Use)};
  for (const auto& w : requests) All(*dead, w);
  EXPECT_EQ(World(role), before);
  // The plan's steps the corpse could not take are still there for the living.
  const auto found = All(*other, srv::BodyWriter(MSG_CTOS_Map_Search));
  EXPECT_TRUE(Has(found, MSG_STOC_Touch_Item)) << "the corpse's searches drew nothing";
}

// A traveller killed by another player before it arrives arrives nowhere,
// neither as the corpse nor as the role it makes next.
class KilledOnTheWayTest : public ServerTest {
  std::string Config() const override {
    return "start_tili = 400\nstart_tili_max = 400\nstart_hp = 100\nmove_answer_delay_ms = 300\n"
           "encounter_plan = player, nothing\nattack_plan = kill\n";
  }
};

TEST_F(KilledOnTheWayTest, APlayerKillCancelsTheVictimsArrival) {
  auto victim = Connect();
  auto killer = Connect();
  ASSERT_GT(victim->Play("prey", "password", "Prey"), 0);
  ASSERT_GT(killer->Play("hunter", "password", "Hunter"), 0);
  srv::BodyWriter move(MSG_CTOS_Move);
  move.i32(0);  // where the killer stands
  victim->Send(move);
  ASSERT_TRUE(victim->Until(MSG_STOC_Scene_Player_Nub));
  ASSERT_TRUE(Has(All(*killer, srv::BodyWriter(MSG_CTOS_Map_Search)), MSG_STOC_Touch_Monster));
  ASSERT_TRUE(Has(All(*killer, srv::BodyWriter(MSG_CTOS_Touch_Attack)), MSG_STOC_Drop_Item));

  std::vector<Answer> after;
  auto until = [&](uint32_t id) {
    auto got = victim->Until(id);
    if (got) after.insert(after.end(), got->begin(), got->end());
    return got.has_value();
  };
  ASSERT_TRUE(until(MSG_STOC_Player_Dead_Time));
  // The killer's own travel, begun after the victim's, arrives after the
  // victim's would have: the corpse has been dead through its arrival time.
  killer->Send(move);
  ASSERT_TRUE(killer->Until(MSG_STOC_Player_Move));
  const auto corpse = All(*victim, srv::BodyWriter(MSG_CTOS_Touch_Item_Pick));
  after.insert(after.end(), corpse.begin(), corpse.end());
  EXPECT_FALSE(Has(corpse, MSG_STOC_Player_Move)) << "the corpse arrived";
  victim->Send(srv::BodyWriter(MSG_CTOS_Player_Dead_Forever));
  ASSERT_TRUE(until(MSG_STOC_Player_Dead_Forever));
  ASSERT_TRUE(victim->CreateRole(2, 1, "Prey Again", "again"));
  ASSERT_TRUE(until(MSG_STOC_Player_Create_Result));
  ASSERT_TRUE(victim->Enter());
  ASSERT_TRUE(until(MSG_STOC_Player_EnterGame));
  victim->Send(move);
  ASSERT_TRUE(until(MSG_STOC_Player_Move));  // the new role's own, due after the old one's
  int arrivals = 0, records = 0;
  for (const Answer& a : after) {
    arrivals += a.id == MSG_STOC_Player_Move ? 1 : 0;
    records += a.id == MSG_STOC_Touch_Type ? 1 : 0;
  }
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(records, 1) << "only the new role's arrival met anything";
}

// Without --seed two runs draw apart: nobody can compute a role's draws
// from its id and a seed everyone knows.
TEST(DrawnSeedTest, RunsWithoutASeedDrawApart) {
  std::vector<std::string> runs;
  for (int run = 0; run < 2; ++run) {
    ServerProcess server("start_tili = 1000\nstart_tili_max = 1000\nsearch_tili_cost = 0\nstart_hp = 1000000\n");
    server.UseDrawnSeed();
    ASSERT_TRUE(server.Start()) << server.LogText();
    GameClient c;
    ASSERT_TRUE(c.Connect(server.Port()));
    ASSERT_GT(c.Play("player", "password", "Player"), 0);
    std::string seen;
    for (int i = 0; i < 16; ++i) {
      for (const Answer& a : All(c, srv::BodyWriter(MSG_CTOS_Map_Search))) {
        auto r = a.reader();
        seen += std::to_string(a.id) + ":" + std::to_string(r.i32()) + ":" + std::to_string(r.i32()) + " ";
      }
      All(c, srv::BodyWriter(MSG_CTOS_Cancel_Attack));
    }
    runs.push_back(seen);
  }
  EXPECT_NE(runs[0], runs[1]);
}

// kill -9 at a random moment while one client pipelines gold packages and
// another chats away its gold: after each restart the buyer holds at least
// the gold last acknowledged and exactly the start plus its ledger, the
// speaker at most the gold last acknowledged, and the database is sound.
// LW_KILL_ROUNDS sets the number of rounds (a few by default).
class KillNineRoundsTest : public ServerTest {
  std::string Config() const override {
    return "start_gold = 1000000000\nbuy_gold = 1\nchat_gold_cost = 1\nchat_min_interval_ms = 0\n"
           "world_chat_lines_per_s = 1000000\nbuy_gold_per_minute = 1000000\nbuy_gold_per_day = 1000000\n";
  }

 protected:
  // Sends `burst` requests, then reads a random number of their answers
  // `id` (1, gold) and returns the last gold told, or `told` when none.
  static uint32_t Pipeline(GameClient& c, const srv::BodyWriter& w, uint32_t id, int burst, int wait, uint32_t told) {
    for (int i = 0; i < burst; ++i) c.Send(w);
    for (int i = 0; i < wait; ++i) {
      auto got = c.Until(id);
      if (!got) {
        ADD_FAILURE() << "answer " << i << " of " << wait << " (" << id << ") missing"
                      << (c.Closed() ? ", connection closed by the server" : "");
        break;
      }
      auto r = got->back().reader();
      r.i32();
      told = r.u32();
    }
    return told;
  }
  long long Column(srv::Database& db, const char* sql, int64_t role) {
    srv::Statement s(db, sql);
    s.bind(1, static_cast<long long>(role));
    return s.step() ? s.columnInt(0) : -1;
  }
};

TEST_F(KillNineRoundsTest, NothingAcknowledgedIsLostAndGoldMatchesTheLedger) {
  const char* env = std::getenv("LW_KILL_ROUNDS");
  const int rounds = env ? std::max(1, std::atoi(env)) : 3;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 pick(seed);
  constexpr int kBurst = 300;
  constexpr uint32_t kStart = 1000000000, kPackage = 120;

  int64_t buyer = -1, speaker = -1;
  uint32_t bought = kStart, left = kStart;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto b = buyer < 0 ? Connect() : Rejoin("buyer", "password");
    auto s = speaker < 0 ? Connect() : Rejoin("speaker", "password");
    ASSERT_TRUE(b && s);
    if (buyer < 0) buyer = b->Play("buyer", "password", "Buyer");
    if (speaker < 0) speaker = s->Play("speaker", "password", "Speaker");
    ASSERT_GT(buyer, 0);
    ASSERT_GT(speaker, 0);
    auto upTo = [&] { return std::uniform_int_distribution<int>(0, kBurst)(pick); };
    bought = Pipeline(*b, OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"), MSG_STOC_Buy_Gold_Result, kBurst, upTo(), bought);
    left = Pipeline(*s, OneText(MSG_CTOS_Chat, "words"), MSG_STOC_Player_Gold, kBurst, upTo(), left);
    if (HasFailure()) {
      const std::string log = server_->LogText();
      FAIL() << (server_->Alive() ? "server alive; " : "server gone; ") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    }
    server_->Kill();
    b->Close();
    s->Close();
    {
      srv::Database db(server_->DbPath());
      srv::Statement check(db, "PRAGMA integrity_check");
      ASSERT_TRUE(check.step());
      EXPECT_EQ(check.columnText(0), "ok");
      const long long gold = Column(db, "SELECT gold FROM roles WHERE id = ?", buyer);
      const long long rows = Column(db, "SELECT COUNT(*) FROM purchases WHERE role_id = ?", buyer);
      EXPECT_GE(gold, bought) << "an acknowledged purchase was lost";
      EXPECT_EQ(gold, kStart + rows * kPackage) << "gold and ledger apart";
      EXPECT_LE(Column(db, "SELECT gold FROM roles WHERE id = ?", speaker), left) << "an acknowledged line's cost was lost";
    }
    ASSERT_TRUE(server_->Start()) << server_->LogText();
  }
}

}  // namespace
}  // namespace lwtest
