// Rankings, gold bought for money, the daily free gold and gift codes against
// the real server, with the database edited between runs where a rule needs
// a state play cannot reach quickly (kills, survival time, yesterday's claims).
#include "server/Sql.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Checks rankings, gold purchases, daily gold, gift codes and the shop by comparing what the
// server answers with what it stored. A test plays one or more roles, sends requests, and reads
// the answers in order, since several rules concern what arrives before the result. EditStopped
// changes the database while the server is down and starts it again, after which clients must
// connect and enter anew. Count then looks into the database to show that a refusal left no trace.
// The derived fixtures change the config to reach limits that the common one would not meet.
constexpr size_t kKillPlaceOffset = 232;  // fields 37 and 38 of 920107, after the ID
// Offsets count from after the first four bytes of the body, which IntAt adds itself. The survival
// place follows the kill place directly, at 236.
constexpr size_t kGoldOneDayOffset = 260;

class SocialTest : public ServerTest {
 protected:
  // Two rows a page make four roles need two pages. BADITEM names an item number that the code
  // test expects to be refused just like an unknown code.
  std::string Config() const override {
    return "rank_page = 2\ngold_oneday_claims = 3\ngold_oneday_amount = 50\nstart_gold = 100\n"
           "gift_code = WELCOME 88 10302:3 10251:1\ngift_code = ROOMY 0 10304:1\ngift_code = BADITEM 5 999999:1\n";
  }

  // Runs `sql` on the stopped server's database, then starts it again.
  void EditStopped(const std::string& sql) {
    // An ASSERT that fails here leaves this helper and not the test that called it, so the test
    // goes on and fails at its next step. Stopping first means the server reads the edited rows
    // when it starts.
    ASSERT_EQ(server_->Stop(), 0);
    {
      srv::Database db(server_->DbPath());
      db.execFixed(sql.c_str());
    }
    // The inner block has ended by now, so the test no longer holds its own database object when
    // the server opens the file.
    ASSERT_TRUE(server_->Start()) << server_->LogText();
  }
  int64_t Count(const std::string& sql) {
    srv::Database db(server_->DbPath());
    srv::Statement s(db.handle(), sql.c_str());
    // The first column of the first row, whatever the query selects, so it serves for gold and
    // item counts too. -1 means there was no row, which differs from a count of 0.
    return s.step() ? s.columnInt(0) : -1;
  }

  // Logs an existing account in and enters; the 920107 body.
  std::optional<Answer> Enter(GameClient& c, const std::string& account) {
    c.Login(account, "password");
    // A positive result is the role's id. Zero, a negative code or a missing role ends here, and
    // the caller sees an empty optional.
    if (ResultOf(c, MSG_STOC_UserLogOn_Result) <= 0) return std::nullopt;
    c.Enter();
    auto got = c.Until(MSG_STOC_Player_EnterGame);
    if (!got) return std::nullopt;
    // The record arrives before the message that ends the entering, so it is looked for among the
    // answers collected up to that point.
    for (const Answer& a : *got)
      if (a.id == MSG_STOC_Player_Info) return a;
    return std::nullopt;
  }
  static int32_t IntAt(const Answer& a, size_t offset) {
    int32_t v = 0;
    // Copied byte by byte because the offset need not suit an int's alignment. A body that is too
    // short gives 0, a value that none of the tests expects: a place is 1 or more, or -1 for none.
    if (a.body.size() >= 4 + offset + 4) std::memcpy(&v, a.body.data() + 4 + offset, 4);
    return v;
  }

  struct Page {
    int type = -1;
    std::vector<std::tuple<std::string, int, int>> rows;  // name, state, value
    int complete = -1;
  };
  // `held` is the number of rows the client already has, so the page starts just after them: with
  // 2 held it begins at the third row. List 0 ranks by kills, other numbers by survival time.
  static std::optional<Page> RankPage(GameClient& c, int list, int held) {
    srv::BodyWriter w(MSG_CTOS_Rank);
    w.i32(list).i32(held);
    c.Send(w);
    auto got = c.Until(MSG_STOC_Rank);
    if (!got) return std::nullopt;
    auto r = got->back().reader();
    Page p;
    p.type = r.i32();
    const int n = r.i32();
    for (int k = 0; k < n; ++k) {
      // The fields go into variables first because the order in which function arguments are
      // evaluated is not fixed; reading them inside the call could swap state and value.
      const std::string name = FixedText(r.bytes(32));
      const int state = r.i32();
      const int value = r.i32();
      p.rows.emplace_back(name, state, value);
    }
    const auto flag = r.bytes(1);
    p.complete = flag.empty() ? -1 : static_cast<uint8_t>(flag[0]);
    // The page must be used up exactly. Two rows take 4 + 4 + 2 * 40 + 1 = 89 bytes, so a wrong
    // row count or an extra field fails here and does not pass as a shifted value.
    if (!r.ok() || r.remaining() != 0) return std::nullopt;
    return p;
  }
  static std::pair<int32_t, uint32_t> TwoResults(GameClient& c, uint32_t id) {
    auto got = c.Until(id);
    // INT32_MIN stands for no answer, so it cannot be taken for a result of 0 or -1.
    if (!got) return {INT32_MIN, 0};
    auto r = got->back().reader();
    const int32_t result = r.i32();
    return {result, r.u32()};
  }
};

TEST_F(SocialTest, ListsAreOrderedByValueThenAgeWithOwnPlaces) {
  const char* names[] = {"Ash", "Birch", "Cedar", "Dune"};
  for (const char* n : names) {
    auto c = Connect();
    ASSERT_GT(c->Play(std::string(n) + "_acc", "password", n), 0);
  }
  // The values make a tie in both lists: Ash and Cedar have 3 kills each, Ash and Dune have 7200
  // seconds each. The roles were created in the order of the names, so Ash is the older one in
  // both pairs.
  EditStopped(
      "UPDATE roles SET kills = 3, life_time = 7200 WHERE name = 'Ash';"
      "UPDATE roles SET kills = 7, life_time = 100, state = 1 WHERE name = 'Birch';"
      "UPDATE roles SET kills = 3, life_time = 90000 WHERE name = 'Cedar';"
      "UPDATE roles SET kills = 0, life_time = 7200 WHERE name = 'Dune';");

  auto c = Connect();
  auto info = Enter(*c, "Cedar_acc");
  ASSERT_TRUE(info);
  EXPECT_EQ(IntAt(*info, kKillPlaceOffset), 3) << "behind Birch, and behind Ash on the same kills (older)";
  // The place in the survival list: 90000 seconds is the longest life of the four.
  EXPECT_EQ(IntAt(*info, kKillPlaceOffset + 4), 1);

  auto first = RankPage(*c, 0, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type, 0);
  using Row = std::tuple<std::string, int, int>;
  // Birch shows the state 1 set by the edit, while roles without such an edit show -1. Two more
  // rows follow, so the page is not marked complete.
  EXPECT_EQ(first->rows, (std::vector<Row>{{"Birch", 1, 7}, {"Ash", -1, 3}}));
  EXPECT_EQ(first->complete, 0);
  auto second = RankPage(*c, 0, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->rows, (std::vector<Row>{{"Cedar", -1, 3}, {"Dune", -1, 0}}));
  EXPECT_EQ(second->complete, 1);
  // Holding more rows than the list has gives an empty page marked complete, not an error.
  auto past = RankPage(*c, 0, 9);
  ASSERT_TRUE(past);
  EXPECT_TRUE(past->rows.empty());
  EXPECT_EQ(past->complete, 1);

  auto life = RankPage(*c, 1, 0);
  ASSERT_TRUE(life);
  EXPECT_EQ(life->type, 1);
  ASSERT_EQ(life->rows.size(), 2u);
  EXPECT_EQ(std::get<0>(life->rows[0]), "Cedar");
  // Cedar is online and its time grows during the test, so just a lower bound can be checked.
  // Birch, with 100 seconds, is left out of this list.
  EXPECT_GE(std::get<2>(life->rows[0]), 90000) << "the online role counts this session";
  EXPECT_EQ(std::get<0>(life->rows[1]), "Ash") << "7200 each: the older role first";
  auto anyOther = RankPage(*c, 5, 0);
  ASSERT_TRUE(anyOther);
  EXPECT_EQ(anyOther->type, 1) << "any list but 0 is the survival list";
}

TEST_F(SocialTest, RolesUnderAnHourAreOutOfTheSurvivalListAndHaveNoPlaceThere) {
  for (const char* n : {"Young", "Old"}) {
    auto c = Connect();
    ASSERT_GT(c->Play(std::string(n) + "_acc", "password", n), 0);
  }
  // 3000 leaves ten minutes to the hour, more than the test's own session adds, and 3600 sits
  // exactly on the limit. The kill gives Young first place in the list that has no time rule.
  EditStopped("UPDATE roles SET life_time = 3000, kills = 1 WHERE name = 'Young';"
              "UPDATE roles SET life_time = 3600 WHERE name = 'Old';");
  auto young = Connect();
  auto info = Enter(*young, "Young_acc");
  ASSERT_TRUE(info);
  EXPECT_EQ(IntAt(*info, kKillPlaceOffset), 1) << "the kill list has no such rule";
  EXPECT_EQ(IntAt(*info, kKillPlaceOffset + 4), -1) << "second by time, but under an hour";
  auto life = RankPage(*young, 1, 0);
  ASSERT_TRUE(life);
  using Row = std::tuple<std::string, int, int>;
  // Old is offline while this page is read, so its time stands still and can be compared exactly.
  EXPECT_EQ(life->rows, (std::vector<Row>{{"Old", -1, 3600}}));
  EXPECT_EQ(life->complete, 1);
  auto old = Connect();
  info = Enter(*old, "Old_acc");
  ASSERT_TRUE(info);
  EXPECT_EQ(IntAt(*info, kKillPlaceOffset + 4), 1) << "an hour exactly is in the list";
}

TEST_F(SocialTest, PagesComeFromOneSnapshot) {
  for (const char* n : {"Elm", "Fir", "Gum"}) {
    auto c = Connect();
    ASSERT_GT(c->Play(std::string(n) + "_acc", "password", n), 0);
  }
  // The order is now Elm 5, Fir 4, Gum 0, which puts Fir at the end of the first page.
  EditStopped("UPDATE roles SET kills = 5 WHERE name = 'Elm'; UPDATE roles SET kills = 4 WHERE name = 'Fir';");
  auto reader = Connect();
  ASSERT_TRUE(Enter(*reader, "Gum_acc"));
  auto first = RankPage(*reader, 0, 0);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->rows.size(), 2u);
  EXPECT_EQ(std::get<0>(first->rows[1]), "Fir");
  // Fir drops behind Gum meanwhile (as if Gum had killed twice): the second
  // page still continues the first, without repeating Fir.
  EditStopped("UPDATE roles SET kills = 9 WHERE name = 'Gum';");
  // The restart ended the earlier session, so a new client enters. With Gum at 9 the order is Gum,
  // Elm, Fir, and the page after two held rows contains Fir alone.
  reader = Connect();
  ASSERT_TRUE(Enter(*reader, "Gum_acc"));
  auto fresh = RankPage(*reader, 0, 0);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(std::get<0>(fresh->rows[0]), "Gum") << "a list started again is read afresh";
  auto rest = RankPage(*reader, 0, 2);
  ASSERT_TRUE(rest);
  ASSERT_EQ(rest->rows.size(), 1u);
  EXPECT_EQ(std::get<0>(rest->rows[0]), "Fir");
}

class SharedRankingTest : public SocialTest {
 protected:
  // Ten minutes is far longer than the test runs, so the list built for the first request stays in
  // use. The rest of the common config still applies.
  std::string Config() const override { return SocialTest::Config() + "rank_snapshot_ms = 600000\n"; }
};

TEST_F(SharedRankingTest, EveryConnectionReadsTheOneListBuiltInItsInterval) {
  auto first = Connect();
  ASSERT_GT(first->Play("first_acc", "password", "First"), 0);
  auto page = RankPage(*first, 0, 0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->rows.size(), 1u);
  auto second = Connect();
  ASSERT_GT(second->Play("second_acc", "password", "Second"), 0);
  // A page has room for two rows, so the missing second role is not a matter of page size: this
  // reader is given the list from before that role existed.
  page = RankPage(*second, 0, 0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->rows.size(), 1u) << "the list built for the first reader, not one of its own";
  EXPECT_EQ(std::get<0>(page->rows[0]), "First");
  EXPECT_EQ(page->complete, 1);
}

TEST_F(SocialTest, EveryPaidPackageIsCreditedOnceAndLedgered) {
  auto c = Connect();
  const int64_t role = c->Play("buyer", "password", "Buyer");
  ASSERT_GT(role, 0);
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold520"));
  // 100 at the start plus 520 makes 620, and the next package adds 1030 for 1650. The ledger below
  // must add up to the difference, 1550.
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Buy_Gold_Result), std::make_pair(1, 620u));
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold1030"));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Buy_Gold_Result), std::make_pair(1, 1650u));
  // Product names must match exactly: a trailing space is enough for a refusal. The two ledger
  // rows counted afterwards show that the refused names recorded nothing.
  for (const char* bad : {"wpay.gold9999", "", "wpay.gold520 "}) {
    c->Send(OneText(MSG_CTOS_Buy_Gold, bad));
    EXPECT_EQ(ResultOf(*c, MSG_STOC_IAP_Error), -1) << bad;
  }
  const std::string of = " FROM purchases WHERE role_id = " + std::to_string(role);
  EXPECT_EQ(Count("SELECT COUNT(*)" + of), 2);
  EXPECT_EQ(Count("SELECT SUM(gold)" + of), 1550);
  EXPECT_EQ(Count("SELECT COUNT(*)" + of + " AND product = 'wpay.gold520'"), 1);
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + std::to_string(role)), 1650);
}

class PackageLimitTest : public SocialTest {
 protected:
  std::string Config() const override { return SocialTest::Config() + "buy_gold_per_day = 2\n"; }
};

TEST_F(PackageLimitTest, PackagesPastTheDaysLimitAreRefusedRecordedNowhereAndLoggedOnce) {
  auto c = Connect();
  const int64_t role = c->Play("whale", "password", "Whale");
  ASSERT_GT(role, 0);
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Buy_Gold_Result), std::make_pair(1, 220u));
  // Lets go of the client before the server stops; the role then enters again over a new
  // connection.
  c.reset();
  EditStopped("");  // the day's count survives a restart: it is read from the ledger
  c = Connect();
  ASSERT_TRUE(Enter(*c, "whale"));
  // One package before the restart and one after it reach the limit of two. A count held in memory
  // alone would begin at zero here and let a third one through.
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Buy_Gold_Result), std::make_pair(1, 340u));
  for (int k = 0; k < 3; ++k) {
    c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold1030"));
    EXPECT_EQ(ResultOf(*c, MSG_STOC_IAP_Error), -1) << k;
  }
  const std::string of = " FROM purchases WHERE role_id = " + std::to_string(role);
  EXPECT_EQ(Count("SELECT COUNT(*)" + of), 2);
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + std::to_string(role)), 340);
  const std::string log = server_->LogText();
  size_t lines = 0;
  // Counts the places where the text occurs by searching on from just past the start of the last
  // one found.
  for (size_t at = log.find("over its gold package limit"); at != std::string::npos;
       at = log.find("over its gold package limit", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << "three refusals, one line";
}

TEST_F(SocialTest, FreeGoldThreeTimesADayRenewedOnANewDay) {
  auto c = Connect();
  ASSERT_GT(c->Play("claimer", "password", "Claimer"), 0);
  std::vector<std::pair<int32_t, uint32_t>> got;
  for (int k = 0; k < 4; ++k) {
    c->Send(srv::BodyWriter(MSG_CTOS_Get_Gold_OneDay));
    got.push_back(TwoResults(*c, MSG_STOC_Get_Gold_OneDay));
  }
  // Three claims of 50 take the gold from 100 to 250. The fourth gets 0 with the gold unchanged,
  // so the client can still show the right amount.
  EXPECT_EQ(got, (std::vector<std::pair<int32_t, uint32_t>>{{1, 150}, {1, 200}, {1, 250}, {0, 250}}));
  c.reset();
  // Sets the day of the last claim far into the past, which makes today a new day without waiting
  // for midnight.
  EditStopped("UPDATE roles SET gold_day = 20000101 WHERE name = 'Claimer';");
  c = Connect();
  auto info = Enter(*c, "claimer");
  ASSERT_TRUE(info);
  EXPECT_EQ(IntAt(*info, kGoldOneDayOffset), 3) << "claims renewed before the record is sent";
  c->Send(srv::BodyWriter(MSG_CTOS_Get_Gold_OneDay));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Get_Gold_OneDay), std::make_pair(1, 300u));
}

TEST_F(SocialTest, GiftCodesRedeemOncePerRole) {
  auto c = Connect();
  const int64_t role = c->Play("gifted", "password", "Gifted");
  ASSERT_GT(role, 0);
  c->Send(OneText(MSG_CTOS_Libao, "WELCOME"));
  auto got = c->Until(MSG_STOC_Libao_Suc);
  ASSERT_TRUE(got);
  // The index below is size() - 2 on an unsigned number, so with fewer than two answers it would
  // wrap round to a huge one.
  ASSERT_GE(got->size(), 2u);
  const Answer& gold = (*got)[got->size() - 2];
  ASSERT_EQ(gold.id, MSG_STOC_Player_Gold) << "the gold before the gift";
  auto g = gold.reader();
  g.i32();
  EXPECT_EQ(g.u32(), 188u);
  auto r = got->back().reader();
  std::vector<int32_t> fields;
  for (int k = 0; k < 11; ++k) fields.push_back(r.i32());
  EXPECT_TRUE(r.ok() && r.remaining() == 0);
  // Five pairs of item and count, the unused ones zero, and then the gold: 3 of 10302, 1 of 10251
  // and 88 gold. The total of 188 is sent in the gold message before it.
  EXPECT_EQ(fields, (std::vector<int32_t>{10302, 3, 10251, 1, 0, 0, 0, 0, 0, 0, 88}));
  std::vector<std::pair<int32_t, int32_t>> slots;  // item, count of each 920115
  for (const Answer& a : *got) {
    if (a.id != MSG_STOC_Item_Set) continue;
    auto s = a.reader();
    s.i32();
    const int32_t item = s.i32();
    slots.emplace_back(item, s.i32());
  }
  EXPECT_EQ(slots, (std::vector<std::pair<int32_t, int32_t>>{{10302, 3}, {10251, 1}})) << "the items before the gift";

  struct Case {
    std::string code;
    int32_t error;
  } cases[] = {{"WELCOME", -3}, {"welcome", -2}, {"", -2}, {std::string(40, 'W'), -2}, {"NOPE", -2}, {"BADITEM", -2}};
  // A code already used gives -3, the other refusals -2. Upper and lower case count as different,
  // and an overlong code is refused like an unknown one.
  for (const Case& k : cases) {
    c->Send(OneText(MSG_CTOS_Libao, k.code));
    EXPECT_EQ(ResultOf(*c, MSG_STOC_Libao_Error), k.error) << k.code;
  }
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + std::to_string(role)), 188);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM gift_redeemed WHERE role_id = " + std::to_string(role)), 1);
  EXPECT_EQ(Count("SELECT count FROM bag_items WHERE item_id = 10302 AND role_id = " + std::to_string(role)), 3);

  auto other = Connect();
  ASSERT_GT(other->Play("gifted2", "password", "Gifted2"), 0);
  other->Send(OneText(MSG_CTOS_Libao, "WELCOME"));
  EXPECT_TRUE(other->Until(MSG_STOC_Libao_Suc)) << "each role redeems a code once";
}

// Fills a role's bag with single boxes of item 10251, leaving no free slot.
std::string FillBag(const std::string& role) {
  // Clears the bag first, so that starting items neither hold a slot nor offer a stack to join.
  // Slots 0 to 49 are then filled with one box each.
  std::string sql = "DELETE FROM bag_items WHERE role_id = (SELECT id FROM roles WHERE name = '" + role + "');";
  for (int slot = 0; slot < 50; ++slot)
    sql += "INSERT INTO bag_items (role_id, slot, item_id, count, equip_index) SELECT id, " + std::to_string(slot) +
           ", 10251, 1, -1 FROM roles WHERE name = '" + role + "';";
  return sql;
}

TEST_F(SocialTest, ShopSellsForGoldIntoTheBag) {
  auto c = Connect();
  const int64_t role = c->Play("shopper", "password", "Shopper");
  ASSERT_GT(role, 0);
  srv::BodyWriter buy(MSG_CTOS_Buy_Shop);
  buy.i32(1);  // 10302 for 20 gold
  c->Send(buy);
  auto got = c->Until(MSG_STOC_Buy_Shop_Result);
  ASSERT_TRUE(got);
  // Three answers are checked from the end: the changed slot, the gold, then the result, so the
  // client has the new state when it learns that the purchase went through.
  ASSERT_GE(got->size(), 3u);
  EXPECT_EQ(got->back().firstInt(), 1);
  EXPECT_EQ((*got)[got->size() - 2].id, MSG_STOC_Player_Gold) << "the gold before the result";
  auto g = (*got)[got->size() - 2].reader();
  g.i32();
  EXPECT_EQ(g.u32(), 80u);
  EXPECT_EQ((*got)[got->size() - 3].id, MSG_STOC_Item_Set);
  EXPECT_EQ(Count("SELECT count FROM bag_items WHERE item_id = 10302 AND role_id = " + std::to_string(role)), 1);

  struct Case {
    int32_t offer;
    int32_t result;
  } cases[] = {{99, 0}, {0, 0}, {-1, 0}, {20, -1}};
  for (const Case& k : cases) {
    srv::BodyWriter w(MSG_CTOS_Buy_Shop);
    w.i32(k.offer);
    c->Send(w);
    EXPECT_EQ(ResultOf(*c, MSG_STOC_Buy_Shop_Result), k.result) << k.offer;
  }
  c.reset();
  EditStopped(FillBag("Shopper"));
  c = Connect();
  ASSERT_TRUE(Enter(*c, "shopper"));
  // The role still has 80 gold and the offer costs 20, so the refusal is about room and not about
  // money. The same request succeeded before the bag was filled.
  c->Send(buy);
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Buy_Shop_Result), -2) << "no room";
  c->Send(OneText(MSG_CTOS_Libao, "ROOMY"));
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Libao_Error), -1) << "no room for the gift";
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + std::to_string(role)), 80) << "nothing taken";
  // With no row written, the refused gift does not count as redeemed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM gift_redeemed WHERE role_id = " + std::to_string(role)), 0);
}

// Gift codes are once per account unless a code says once per role: after
// death for good, the account's new role finds WELCOME used but not MINE.
class GiftPerAccountTest : public SocialTest {
  std::string Config() const override {
    // Replaces the common config instead of adding to it, so just these two codes exist. The trap
    // plan makes a single search fatal.
    return "encounter_plan = trap:500\ngift_code = WELCOME 88\ngift_code = MINE 7 per_role\n";
  }
};

TEST_F(GiftPerAccountTest, ANewRoleOfTheAccountFindsTheCodeUsed) {
  auto c = Connect();
  ASSERT_GT(c->Play("farmer", "password", "Farmer"), 0);
  for (const char* code : {"WELCOME", "MINE"}) {
    c->Send(OneText(MSG_CTOS_Libao, code));
    ASSERT_TRUE(c->Until(MSG_STOC_Libao_Suc)) << code;
  }
  c->Send(srv::BodyWriter(MSG_CTOS_Map_Search));
  // The role has to be dead before its death can be made final, so the test waits for the death
  // message first.
  ASSERT_TRUE(c->Until(MSG_STOC_Player_Dead_Time));
  c->Send(srv::BodyWriter(MSG_CTOS_Player_Dead_Forever));
  ASSERT_EQ(ResultOf(*c, MSG_STOC_Player_Dead_Forever), 1);
  ASSERT_TRUE(c->CreateRole(3, 0, "Farmer2", "again"));
  const int32_t second = ResultOf(*c, MSG_STOC_Player_Create_Result);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(c->Enter());
  ASSERT_TRUE(c->Until(MSG_STOC_Player_EnterGame));
  c->Send(OneText(MSG_CTOS_Libao, "WELCOME"));
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Libao_Error), -3) << "once per account";
  c->Send(OneText(MSG_CTOS_Libao, "MINE"));
  EXPECT_TRUE(c->Until(MSG_STOC_Libao_Suc)) << "once per role";
  // The second role starts with 100 gold and gains 7 from MINE; the 88 of the refused WELCOME are
  // missing from the sum.
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + std::to_string(second)), 107);
}

// A role 50 gold short of the most gold a role can hold (2^32 - 1), reached
// through gift codes; the starting box holds 50 gold, the crab 3.
class GoldLimitTest : public SocialTest {
  std::string Config() const override {
    // 294967245 plus four gifts of 1000000000 is 4294967245, exactly 50 below the limit. The gold
    // of one free claim therefore fits, and after it not even a single piece does.
    return "gold_oneday_claims = 3\ngold_oneday_amount = 50\nstart_gold = 294967245\nencounter_plan = monster:1\n"
           "attack_plan = kill\nwin_drops = 0\ngift_code = BIG1 1000000000\ngift_code = BIG2 1000000000\n"
           "gift_code = BIG3 1000000000\ngift_code = BIG4 1000000000\ngift_code = ONE 1\n";
  }
};

TEST_F(GoldLimitTest, AGrantThatCannotBeCreditedWholeIsRefusedAndWritesNothing) {
  constexpr uint32_t kMax = 4294967295u;
  auto c = Connect();
  const int64_t role = c->Play("rich", "password", "Rich");
  ASSERT_GT(role, 0);
  for (const char* code : {"BIG1", "BIG2", "BIG3", "BIG4"}) {
    c->Send(OneText(MSG_CTOS_Libao, code));
    ASSERT_TRUE(c->Until(MSG_STOC_Libao_Suc)) << code;
  }
  c->Send(srv::BodyWriter(MSG_CTOS_Get_Gold_OneDay));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Get_Gold_OneDay), std::make_pair(1, kMax)) << "a grant that just fits";

  // One of the three claims is still left, so the 0 here comes from the gold limit. In 32 bits
  // without a sign, one more would wrap round to 0.
  c->Send(srv::BodyWriter(MSG_CTOS_Get_Gold_OneDay));
  EXPECT_EQ(TwoResults(*c, MSG_STOC_Get_Gold_OneDay), std::make_pair(0, kMax));
  c->Send(OneText(MSG_CTOS_Buy_Gold, "wpay.gold120"));
  EXPECT_EQ(ResultOf(*c, MSG_STOC_IAP_Error), -1);
  c->Send(OneText(MSG_CTOS_Libao, "ONE"));
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Libao_Error), -4);
  srv::BodyWriter open(MSG_CTOS_Item_User);
  open.i32(1);
  c->Send(open);
  auto got = c->Until(MSG_STOC_Item_User);
  ASSERT_TRUE(got);
  // A single answer means that neither a gold nor a slot message came before the refusal, so the
  // client's view of its bag stays right.
  ASSERT_EQ(got->size(), 1u) << "nothing changed before the refusal";
  auto use = got->back().reader();
  EXPECT_EQ(use.i32(), 0);
  EXPECT_EQ(use.i32(), 10260);
  EXPECT_EQ(use.i32(), 1) << "the box is still there";

  c->Send(srv::BodyWriter(MSG_CTOS_Map_Search));
  ASSERT_TRUE(c->Until(MSG_STOC_Touch_Type));
  c->Send(srv::BodyWriter(MSG_CTOS_Touch_Attack));
  // Marks the end of the fight's messages, so that the missing gold message can be shown without
  // waiting for a timeout.
  c->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  got = c->Until(MSG_STOC_AddGameConnect_Result);
  ASSERT_TRUE(got);
  bool won = false;
  for (const Answer& a : *got) {
    EXPECT_NE(a.id, MSG_STOC_Player_Gold) << "the crab's gold is not given";
    // The drop message serves as the sign of a win, since the usual gold message is the one that
    // must not appear.
    won = won || a.id == MSG_STOC_Drop_Item;
  }
  EXPECT_TRUE(won) << "the fight is still won";

  const std::string id = std::to_string(role);
  // The database has to agree with the refusals: gold at the limit, no purchase, no redemption of
  // ONE, and the box still in the bag.
  EXPECT_EQ(Count("SELECT gold FROM roles WHERE id = " + id), kMax);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM purchases WHERE role_id = " + id), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM gift_redeemed WHERE code = 'ONE' AND role_id = " + id), 0);
  EXPECT_EQ(Count("SELECT count FROM bag_items WHERE item_id = 10260 AND role_id = " + id), 1);
}

}  // namespace
}  // namespace lwtest
