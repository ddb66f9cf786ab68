// The item rules on the real server: use, drop, wear, culture, synthesis and
// bag extensions, each answer in the order the client's handlers need (what
// changes the model first, the result last).
#include <functional>
#include <random>
#include <string>

#include "server/Bag.h"
#include "server/StaticData.h"
#include "server/Storage.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// The expected numbers in the tests are worked out from these rows of the item table, so a change
// to the test assets shows up here first: a bandage's 25 turns 50 hit points into 75, the stick's
// 8 is the rise in attack when it is worn.
constexpr int kStick = 10001;    // weapon, grade 0 in the table, attack 8
constexpr int kHelmet = 10101;   // head piece
constexpr int kBandage = 10302;  // heals 25
constexpr int kWater = 10307;    // 10 stamina
constexpr int kBuff = 10314;     // a buff of 600 s
constexpr int kBook = 10381;     // 100 experience
constexpr int kSnare = 10371;    // a trap: not usable from the bag
constexpr int kPack = 10260;     // the starting box: a stick and 50 gold

using Seed = std::function<void(srv::Role&, srv::Bag&, std::mt19937_64&)>;

// Comparing this list with the expected one checks the order of the messages and also that no
// other message came between them.
std::vector<uint32_t> Ids(const std::vector<Answer>& answers) {
  std::vector<uint32_t> ids;
  for (const auto& a : answers) ids.push_back(a.id);
  return ids;
}

// The usual path is Amy() to prepare the role, Ask() to send a request and collect its answers,
// then Stored() to compare the database with what the client was told.
class ItemRulesTest : public ServerTest {
 protected:
  // A role "Amy" whose bag and attributes `seed` rewrites while the server
  // is stopped; the returned client is in the world with the answers of the
  // enter read. The starting bag is slot 0 the stick (record 0, grade 1),
  // slot 1 the box.
  std::unique_ptr<GameClient> Amy(const Seed& seed = {}) {
    {
      // The inner block drops this connection before the server is stopped or the account logs in
      // again.
      auto c = Connect();
      EXPECT_GT(c->Play("amy", "password", "Amy"), 0);
    }
    // An empty std::function tests false, so a plain Amy() skips the restart and enters with the
    // role as it was created.
    if (seed) {
      // The edit goes straight into the database file, so it is made between Stop and Start: no
      // server runs meanwhile, and the new one loads the edited role.
      EXPECT_EQ(server_->Stop(), 0);
      Edit(seed);
      EXPECT_TRUE(server_->Start()) << server_->LogText();
    }
    return Enter("amy");
  }

  // For an account that already has a role. It reads up to the end of the enter sequence and notes
  // the attack told on the way, so m_nAttack belongs to whichever account entered last.
  std::unique_ptr<GameClient> Enter(const std::string& account) {
    auto c = Connect();
    c->Login(account, "password");
    EXPECT_GT(ResultOf(*c, MSG_STOC_UserLogOn_Result), 0);
    c->Enter();
    auto got = c->Until(MSG_STOC_Player_EnterGame);
    EXPECT_TRUE(got);
    // EXPECT_TRUE does not leave the function, so a missing answer must be kept from being
    // dereferenced here.
    if (got)
      for (const auto& a : *got)
        if (a.id == MSG_STOC_Player_AttackInfo) m_nAttack = Ints(a, 2)[1];
    return c;
  }

  // The account's role (the first one's by default), edited in the store
  // with the real bag engine.
  void Edit(const Seed& seed, int64_t accountId = 1) {
    // A failed ASSERT returns from Edit alone. The caller goes on with an unedited role, so later
    // failures in the same test may only follow from this one.
    srv::StaticData data;
    std::string error;
    ASSERT_TRUE(data.load(LW_TEST_ASSET_DIR, error)) << error;
    srv::Storage store(server_->DbPath(), "normal");
    auto role = store.loadRoleOfAccount(accountId);
    ASSERT_TRUE(role);
    // Persist has to run between beginTurn and commitTurn. The commit comes before the store is
    // closed, so the server started next finds the edit.
    store.beginTurn();
    srv::Bag bag(*role, data);
    // A fixed seed: whatever the bag draws while the pieces are added is the same in each run, so
    // differences between seeded servers come from the servers' own draws.
    std::mt19937_64 rng(99);
    seed(*role, bag, rng);
    // Seeds write fields such as gold, hp or worn directly into the role, past the bag, so the
    // role is marked as changed by hand before it is persisted.
    bag.change().roleChanged = true;
    bag.change().Persist(store, *role);
    store.commitTurn();
  }

  // Reads account 1, which is Amy's, through a second connection while the server runs. Tests call
  // it right after an answer, so they also require the change to be stored by the time the client
  // hears of it.
  std::optional<srv::Role> Stored() {
    srv::Storage store(server_->DbPath(), "normal");
    return store.loadRoleOfAccount(1);
  }

  static srv::BodyWriter Req(uint32_t id, std::initializer_list<int32_t> ints = {}) {
    srv::BodyWriter w(id);
    for (int32_t v : ints) w.i32(v);
    return w;
  }

  // Sends and reads up to the result message.
  static std::vector<Answer> Ask(GameClient& c, const srv::BodyWriter& req, uint32_t resultId) {
    // The list ends with the result message, so back() is the result and a size of 1 means nothing
    // was changed on the way. If the result does not come, the test is marked failed and the list
    // is empty.
    EXPECT_TRUE(c.Send(req));
    auto got = c.Until(resultId);
    EXPECT_TRUE(got) << "no " << resultId;
    return got ? *got : std::vector<Answer>{};
  }
  // Takes a fresh reader on each call, so the same answer can be read again. Gold and experience
  // are unsigned and are read by hand instead, after skipping the integer in front of them.
  static std::vector<int32_t> Ints(const Answer& a, int n) {
    auto r = a.reader();
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(r.i32());
    return v;
  }

  // Attack from the last enter read, the second integer of MSG_STOC_Player_AttackInfo; -1 until
  // one has been seen. Enter leaves the old value in place if the message does not come.
  int m_nAttack = -1;
};

TEST_F(ItemRulesTest, ConsumablesTakeEffectThenTheSlotThenTheResult) {
  auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
    // Two bandages take 50 to 75 and then to 100; the water takes 60 stamina to 70. At level 2 the
    // book's 100 experience stays below the 300 needed, so no level-up joins the answers.
    r.hp = 50;
    r.tili = 60;
    r.lv = 2;  // 300 experience to the next level
    EXPECT_TRUE(b.Add(std::vector<srv::ItemGrant>{{kBandage, 2}, {kWater, 1}, {kBuff, 1}, {kBook, 1}}, rng));
  });
  // Slots: 0 stick, 1 box, 2 bandages x2, 3 water, 4 buff, 5 book.
  auto got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_HP, MSG_STOC_Item_Set, MSG_STOC_Item_User}));
  EXPECT_EQ(got[0].firstInt(), 75);
  // Slot, item, count left and equipment record; -1 because a bandage has no record.
  EXPECT_EQ(Ints(got[1], 4), (std::vector<int32_t>{2, kBandage, 1, -1}));
  // Success, item, count left, and a last number that is 1 only when the use has put a piece on,
  // as the wearing tests show.
  EXPECT_EQ(Ints(got[2], 4), (std::vector<int32_t>{1, kBandage, 1, 0}));

  // The last one: the slot goes and the ones after it move down.
  got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_HP, MSG_STOC_Item_Del, MSG_STOC_Item_User}));
  EXPECT_EQ(got[0].firstInt(), 100) << "capped at the maximum";
  EXPECT_EQ(got[1].firstInt(), 2);
  EXPECT_EQ(Ints(got[2], 4), (std::vector<int32_t>{1, kBandage, 0, 0}));

  got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);  // water, now at slot 2
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_TiLi, MSG_STOC_Item_Del, MSG_STOC_Item_User}));
  EXPECT_EQ(got[0].firstInt(), 70);
  // Each item used up closes its slot, so the same request for slot 2 reaches the buff now and the
  // book after it.
  got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);  // the buff
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Buffer, MSG_STOC_Item_Del, MSG_STOC_Item_User}));
  EXPECT_EQ(Ints(got[0], 2), (std::vector<int32_t>{kBuff, 600}));
  got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);  // the book
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_Exp, MSG_STOC_Item_Del, MSG_STOC_Item_User}));
  auto exp = got[0].reader();
  exp.i32();
  EXPECT_EQ(exp.u32(), 100u);

  const auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->lv, 2);
  EXPECT_EQ(stored->exp, 100u);
  EXPECT_EQ(stored->hp, 100);
  EXPECT_EQ(stored->tili, 70);
  EXPECT_EQ(stored->bufferId, kBuff);
  // The stick and the box remain.
  EXPECT_EQ(stored->bag.size(), 2u);
}

TEST_F(ItemRulesTest, ABookPastTheCurveRaisesTheLevel) {
  auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
    r.exp = 50;  // level 1 ends at 100
    EXPECT_TRUE(b.Add({kBook, 1}, rng));
  });
  auto got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);
  // Level, experience, slot and result at the least. A level-up may bring further messages after
  // the experience, so the last two are counted from the end.
  ASSERT_GE(got.size(), 4u);
  EXPECT_EQ(got[0].id, MSG_STOC_Player_LevelUP);
  EXPECT_EQ(got[0].firstInt(), 2);
  EXPECT_EQ(got[1].id, MSG_STOC_Player_Exp);
  // 50 + 100 makes 150; level 1 uses up 100 and the other 50 carry over into level 2.
  EXPECT_EQ(Ints(got[1], 2)[1], 50);
  EXPECT_EQ(got[got.size() - 2].id, MSG_STOC_Item_Del);
  EXPECT_EQ(Ints(got.back(), 4), (std::vector<int32_t>{1, kBook, 0, 0}));
  const auto stored = Stored();
  EXPECT_EQ(stored->lv, 2);
  EXPECT_EQ(stored->exp, 50u);
}

// Exactly what the next level needs raises it; one point short does not.
TEST_F(ItemRulesTest, ExperienceOfExactlyTheLevelsNeedLevelsUp) {
  struct Case {
    int lv;
    uint32_t exp;  // before the book's 100
    int lvAfter;
    uint32_t expAfter;
  };
  // Level 1 needs 100, level 2 needs 300.
  std::unique_ptr<GameClient> c;
  // With the book's 100 added: 100 is just enough for level 2; 299 is one short of level 3 and 300
  // reaches it; 400 pays 100 and then 300, two levels from one book; 399 pays 100 and is left with
  // 299, one short again.
  for (const Case& k : std::vector<Case>{{1, 0, 2, 0}, {2, 199, 2, 299}, {2, 200, 3, 0}, {1, 300, 3, 0}, {1, 299, 2, 299}}) {
    SCOPED_TRACE(testing::Message() << "level " << k.lv << " with " << k.exp);
    const Seed seed = [&](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
      r.lv = k.lv;
      r.exp = k.exp;
      EXPECT_TRUE(b.Add({kBook, 1}, rng));  // slot 2: the last case's book was used up
    };
    // The account can be created only once, so the first case goes through Amy() and the later
    // ones repeat its stop, edit and start on the existing role.
    if (!c) {
      c = Amy(seed);
    } else {
      c.reset();
      ASSERT_EQ(server_->Stop(), 0);
      Edit(seed);
      ASSERT_TRUE(server_->Start()) << server_->LogText();
      c = Enter("amy");
    }
    const auto got = Ask(*c, Req(MSG_CTOS_Item_User, {2}), MSG_STOC_Item_User);
    int levels = 0;
    // A level-up message is sent for each level gained, so the case of two levels must show two.
    for (const Answer& a : got) levels += a.id == MSG_STOC_Player_LevelUP;
    EXPECT_EQ(levels, k.lvAfter - k.lv);
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lv, k.lvAfter);
    EXPECT_EQ(stored->exp, k.expAfter);
    EXPECT_EQ(stored->bag.size(), 2u);
  }
}

TEST_F(ItemRulesTest, RefusedUsesChangeNothing) {
  // Slot 2 holds snares, which set a trap (ServerWorldTest): the slots past it hold nothing.
  auto c = Amy([](srv::Role&, srv::Bag& b, std::mt19937_64& rng) { EXPECT_TRUE(b.Add({kSnare, 3}, rng)); });
  // The three snares share one slot, so the bag fills slots 0 to 2: 3 is the first one past the
  // end, -1 lies below the range and 149 far above it.
  for (int slot : {3, -1, 149}) {
    auto got = Ask(*c, Req(MSG_CTOS_Item_User, {slot}), MSG_STOC_Item_User);
    ASSERT_EQ(got.size(), 1u) << slot;
    EXPECT_EQ(got[0].firstInt(), 0) << slot;
  }
  EXPECT_EQ(Stored()->bag.size(), 3u);
}

TEST_F(ItemRulesTest, OpeningTheBoxGivesItsItemAndGold) {
  auto c = Amy();
  auto got = Ask(*c, Req(MSG_CTOS_Item_User, {1}), MSG_STOC_Item_User);
  // The box leaves first, which frees slot 1 for the stick. The equipment record is sent before
  // the slot that refers to it by number, so the client already has the record when the slot
  // arrives.
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Item_Del, MSG_STOC_Player_BagEquip, MSG_STOC_Item_Set,
                                             MSG_STOC_Player_Gold, MSG_STOC_Item_User}));
  EXPECT_EQ(got[0].firstInt(), 1);
  EXPECT_EQ(Ints(got[2], 4), (std::vector<int32_t>{1, kStick, 1, 1})) << "record 1, the lowest free";
  auto gold = got[3].reader();
  gold.i32();
  // The starting 100 plus the box's 50.
  EXPECT_EQ(gold.u32(), 150u);
  EXPECT_EQ(Ints(got[4], 4), (std::vector<int32_t>{1, kPack, 0, 0}));
  const auto stored = Stored();
  ASSERT_EQ(stored->bag.size(), 2u);
  EXPECT_EQ(stored->bag[1].itemId, kStick);
  EXPECT_EQ(stored->gold, 150u);
}

TEST_F(ItemRulesTest, WearingRaisesTheAttackAndDroppingAWornPieceTakesItOff) {
  auto c = Amy();
  // Copied now because the later Enter overwrites m_nAttack with the raised value.
  const int base = m_nAttack;
  auto got = Ask(*c, Req(MSG_CTOS_Item_User, {0}), MSG_STOC_Item_User);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Equip_Set, MSG_STOC_Player_AttackInfo, MSG_STOC_Item_User}));
  // Place 0, the weapon's, now holds equipment record 0. Places hold record numbers, not bag
  // slots; for the starting stick both happen to be 0.
  EXPECT_EQ(Ints(got[0], 2), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Ints(got[1], 2)[1], base + 8);
  EXPECT_EQ(Ints(got[2], 4), (std::vector<int32_t>{1, kStick, 1, 1}));
  EXPECT_EQ(Stored()->worn[0], 0);

  // The next enter shows the same worn set and attack.
  c.reset();
  c = Enter("amy");
  EXPECT_EQ(m_nAttack, base + 8);

  // The request names slot, item and count, and the item must match what the slot holds. The box's
  // id sent for the stick's slot is refused, so a client with an outdated view of its bag cannot
  // drop the wrong thing.
  got = Ask(*c, Req(MSG_CTOS_Item_Del, {0, 10260, 1}), MSG_STOC_Item_Del_Error);
  ASSERT_EQ(got.size(), 1u) << "another item's id: refused";
  EXPECT_EQ(got[0].firstInt(), 0);
  got = Ask(*c, Req(MSG_CTOS_Item_Del, {0, kStick, 1}), MSG_STOC_Item_Del_Error);
  // The piece comes off and the attack falls before its slot is deleted. Despite its name the
  // closing message also reports success, with 1.
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Equip_Set, MSG_STOC_Player_AttackInfo, MSG_STOC_Item_Del,
                                             MSG_STOC_Item_Del_Error}));
  EXPECT_EQ(Ints(got[0], 2), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(Ints(got[1], 2)[1], base);
  EXPECT_EQ(got[3].firstInt(), 1);
  const auto stored = Stored();
  EXPECT_EQ(stored->worn[0], -1);
  ASSERT_EQ(stored->bag.size(), 1u);
  EXPECT_EQ(stored->bag[0].itemId, kPack);
  // The equipment record goes together with the slot.
  EXPECT_TRUE(stored->equips.empty());
}

TEST_F(ItemRulesTest, WearingAgainTakesOff) {
  auto c = Amy();
  Ask(*c, Req(MSG_CTOS_Item_User, {0}), MSG_STOC_Item_User);
  auto got = Ask(*c, Req(MSG_CTOS_Item_User, {0}), MSG_STOC_Item_User);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Equip_Set, MSG_STOC_Player_AttackInfo, MSG_STOC_Item_User}));
  EXPECT_EQ(Ints(got[0], 2), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(Ints(got[2], 4), (std::vector<int32_t>{1, kStick, 1, 0}));
}

TEST_F(ItemRulesTest, CultureRerollsForTenTimesTheGradePlusOne) {
  auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
    // The price is 10 x (3 + 1) = 40, so 70 pays for one re-roll and leaves 30, too little for a
    // second.
    r.gold = 70;
    EXPECT_TRUE(b.Add({kHelmet, 1, 3}, rng));  // slot 2, costs 40
  });
  auto got = Ask(*c, Req(MSG_CTOS_Equip_Culture, {0}), MSG_STOC_Equip_Culture);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].firstInt(), 0) << "grade 1: nothing to re-roll";
  got = Ask(*c, Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_Gold, MSG_STOC_Player_BagEquip, MSG_STOC_Equip_Culture}));
  auto gold = got[0].reader();
  gold.i32();
  EXPECT_EQ(gold.u32(), 30u);
  // Integer 4 of the record is the grade; 8, 10 and 12 belong to the added attributes, with -1
  // where there is none.
  const auto rec = Ints(got[1], 14);
  EXPECT_EQ(rec[4], 3);
  EXPECT_GE(rec[8], 0);
  EXPECT_GE(rec[10], 0);
  EXPECT_EQ(rec[12], -1) << "grade 3: two added attributes";
  EXPECT_EQ(got[2].firstInt(), 1);
  got = Ask(*c, Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture);
  ASSERT_EQ(got.size(), 1u);
  // Two different refusals: 0 when the piece cannot be re-rolled, -1 when the gold is short.
  EXPECT_EQ(got[0].firstInt(), -1) << "30 gold is short of 40";
  EXPECT_EQ(Stored()->gold, 30u);
}

TEST_F(ItemRulesTest, SynthesisUsesUnwornMaterialAndTellsEveryone) {
  auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
    // Slots 2..4: sticks of grade 0; slot 0 (grade 1) is worn.
    EXPECT_TRUE(b.Add({kStick, 3, 0}, rng));
    // Record 0 is the starting stick's, so the role's one piece of grade 1 is worn from the start.
    r.worn[0] = 0;
  });
  auto other = Connect();
  ASSERT_GT(other->Play("bob", "password", "Bob"), 0);

  auto got = Ask(*c, Req(MSG_CTOS_Equip_Syn, {kStick, 2}), MSG_STOC_Equip_Syn_Result);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].firstInt(), 0) << "tier 2 needs three of grade 1; the worn one does not count";
  // A tier below and one above the allowed range, a bandage, which is not equipment, and an id of
  // 999.
  for (auto [item, tier] : std::vector<std::pair<int, int>>{{kStick, 0}, {kStick, 5}, {kBandage, 1}, {999, 1}}) {
    got = Ask(*c, Req(MSG_CTOS_Equip_Syn, {item, tier}), MSG_STOC_Equip_Syn_Result);
    EXPECT_EQ(got.back().firstInt(), 0) << item << " " << tier;
  }

  got = Ask(*c, Req(MSG_CTOS_Equip_Syn, {kStick, 1}), MSG_STOC_Equip_Syn_Result);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Item_Del, MSG_STOC_Item_Del, MSG_STOC_Player_BagEquip,
                                             MSG_STOC_Item_Set, MSG_STOC_Equip_Syn_Result}));
  // Deleting slot 2 first would move the piece in slot 3 down to 2, and the second message would
  // then name the wrong slot. Going from the higher slot down keeps both numbers valid.
  EXPECT_EQ(got[0].firstInt(), 3) << "the first two pieces in bag order, the higher slot first";
  EXPECT_EQ(got[1].firstInt(), 2);
  EXPECT_EQ(Ints(got[2], 5)[4], 1) << "the new piece's grade";
  // Five slots less two leave 0 to 2, with the third stick moved down to 2, so the new piece lands
  // in slot 3. Its last number must be the record announced just before.
  EXPECT_EQ(Ints(got[3], 4), (std::vector<int32_t>{3, kStick, 1, Ints(got[2], 1)[0]}));
  EXPECT_EQ(got[4].firstInt(), 1);

  // The maker hears the line as well as the bystander. For Amy it comes after the result, since
  // the answers checked above hold no chat message.
  for (GameClient* who : {c.get(), other.get()}) {
    auto line = who->Until(MSG_STOC_Chat);
    ASSERT_TRUE(line);
    auto r = line->back().reader();
    EXPECT_EQ(r.i32(), 2);
    EXPECT_EQ(r.i32(), 3);
    EXPECT_EQ(r.i32(), kStick);
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(FixedText(r.bytes(32)), "Amy");
  }
  const auto stored = Stored();
  // Five slots, less two used, plus one made.
  ASSERT_EQ(stored->bag.size(), 4u);
  EXPECT_EQ(stored->worn[0], 0) << "the worn piece stays";
}

// Two sticks of grade 0, one of them worn: tier 1 needs two unworn, so it is
// refused, though the worn one is the only other piece of that grade.
TEST_F(ItemRulesTest, SynthesisNeverTakesTheWornPiece) {
  auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
    EXPECT_TRUE(b.Add({kStick, 2, 0}, rng));  // slots 2 and 3
    // worn takes the piece's record number, not its slot, and bag[2] exists only once the sticks
    // have been added.
    r.worn[0] = r.bag[2].equipIndex;
  });
  const auto before = Stored();
  ASSERT_TRUE(before);
  ASSERT_EQ(before->bag.size(), 4u);
  const auto got = Ask(*c, Req(MSG_CTOS_Equip_Syn, {kStick, 1}), MSG_STOC_Equip_Syn_Result);
  ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Equip_Syn_Result}));
  EXPECT_EQ(got[0].firstInt(), 0);
  const auto after = Stored();
  ASSERT_EQ(after->bag.size(), 4u) << "nothing was taken";
  EXPECT_EQ(after->worn[0], before->worn[0]);
}

class BagExtensionTest : public ItemRulesTest {
 protected:
  std::string Config() const override { return "bag_add_max = 2\n"; }
};

TEST_F(BagExtensionTest, ExtensionsCostGoldUpToTheMaximum) {
  // An extension costs 500 here, so 1100 pays for the two allowed and leaves 100.
  auto c = Amy([](srv::Role& r, srv::Bag&, std::mt19937_64&) { r.gold = 1100; });
  for (uint32_t left : {600u, 100u}) {
    auto got = Ask(*c, Req(MSG_CTOS_Bag_AddNub), MSG_STOC_Bag_AddNub);
    ASSERT_EQ(Ids(got), (std::vector<uint32_t>{MSG_STOC_Player_Gold, MSG_STOC_Bag_AddNub}));
    auto gold = got[0].reader();
    gold.i32();
    EXPECT_EQ(gold.u32(), left);
    EXPECT_EQ(got[1].firstInt(), 1);
  }
  // The 100 gold left would not pay for a third either, yet the answer is 0 and not -1: the
  // maximum is checked before the gold.
  auto got = Ask(*c, Req(MSG_CTOS_Bag_AddNub), MSG_STOC_Bag_AddNub);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].firstInt(), 0) << "at the maximum";
  EXPECT_EQ(Stored()->bagAddNub, 2);
}

class CostlyExtensionTest : public ItemRulesTest {
 protected:
  std::string Config() const override { return "bag_add_cost = 600\n"; }
};

TEST_F(CostlyExtensionTest, ShortOfTheCostIsMinusOne) {
  // 550 would cover the usual cost of 500, so the refusal also shows that the configured 600 is in
  // force.
  auto c = Amy([](srv::Role& r, srv::Bag&, std::mt19937_64&) { r.gold = 550; });
  auto got = Ask(*c, Req(MSG_CTOS_Bag_AddNub), MSG_STOC_Bag_AddNub);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].firstInt(), -1);
  EXPECT_EQ(Stored()->gold, 550u);
}

TEST_F(ItemRulesTest, ADeadRoleIsRefusedEverything) {
  // State 1 is a dead role. It is stored before the server starts, so the role is already dead
  // when it enters.
  auto c = Amy([](srv::Role& r, srv::Bag&, std::mt19937_64&) { r.state = 1; });
  EXPECT_EQ(Ask(*c, Req(MSG_CTOS_Item_User, {1}), MSG_STOC_Item_User).back().firstInt(), 0);
  EXPECT_EQ(Ask(*c, Req(MSG_CTOS_Item_Del, {1, kPack, 1}), MSG_STOC_Item_Del_Error).back().firstInt(), 0);
  EXPECT_EQ(Ask(*c, Req(MSG_CTOS_Equip_Culture, {0}), MSG_STOC_Equip_Culture).back().firstInt(), 0);
  // A living role with the starting 100 gold would get -1 for being short of the cost; 0 shows
  // that death is checked first.
  EXPECT_EQ(Ask(*c, Req(MSG_CTOS_Bag_AddNub), MSG_STOC_Bag_AddNub).back().firstInt(), 0);
  EXPECT_EQ(Stored()->bag.size(), 2u);
}

// The same seed and the same requests make the same pieces.
class SeededTest : public ItemRulesTest {};

TEST_F(SeededTest, ASeedReplaysTheSameReroll) {
  std::vector<std::vector<int32_t>> records;
  for (const char* seed : {"42", "42", "43"}) {
    // Replaces the fixture's server. Each pass registers Amy anew and edits account 1, which
    // relies on each ServerProcess having a store of its own.
    server_ = std::make_unique<ServerProcess>("", std::vector<std::string>{"--seed", seed});
    ASSERT_TRUE(server_->Start());
    auto c = Amy([](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
      // Two re-rolls at grade 4 cost 10 x (4 + 1) = 50 each, so gold does not run out.
      r.gold = 1000;
      EXPECT_TRUE(b.Add({kHelmet, 1, 4}, rng));
    });
    Ask(*c, Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture);
    // The second re-roll is the one compared, so the draws must still agree after an earlier one.
    auto got = Ask(*c, Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture);
    ASSERT_EQ(got.size(), 3u);
    records.push_back(Ints(got[1], 14));
  }
  EXPECT_EQ(records[0], records[1]);
  EXPECT_NE(records[0], records[2]) << "another seed, other attributes";
}

// Amy's re-rolls, synthesis, gift and box draw the same pieces whether or not
// Bob draws between her requests: each role has its own generator.
TEST_F(SeededTest, AnotherRolesDrawsChangeNothingOfOnesOwn) {
  constexpr int kGiftSword = 10010;  // equipment of grade 2: one added attribute drawn
  constexpr int kRichBox = 10255;    // equipment of grade 4 from a level band
  // Turning the broadcast off keeps the chat line of Amy's synthesis out of the answers that are
  // compared.
  const std::string config = "syn_broadcast = 0\ngift_code = EQ 0 " + std::to_string(kGiftSword) + ":1\n";
  // Plays Amy's fixed list of requests on a fresh server and returns the bodies of all her
  // answers. Bob exists and is logged in either way; the runs differ only in whether he sends
  // requests.
  auto run = [&](bool bobDraws) {
    std::vector<std::vector<uint8_t>> amys;
    server_ = std::make_unique<ServerProcess>(config, std::vector<std::string>{"--seed", "7"});
    EXPECT_TRUE(server_->Start());
    {
      // Amy registers first and Bob second, which gives them the account ids 1 and 2 used by the
      // edits below.
      auto a = Connect();
      EXPECT_GT(a->Play("amy", "password", "Amy"), 0);
      auto b = Connect();
      EXPECT_GT(b->Play("bob", "password", "Bob"), 0);
    }
    EXPECT_EQ(server_->Stop(), 0);
    for (int64_t account : {1, 2})
      Edit([&](srv::Role& r, srv::Bag& b, std::mt19937_64& rng) {
        // Enough gold for all the re-rolls: Amy's two and Bob's five cost 50 apiece at grade 4.
        r.gold = 100000;
        // Slot 2 a helmet of grade 4, slot 3 the box, 4..5 sticks of grade 1.
        EXPECT_TRUE(b.Add(std::vector<srv::ItemGrant>{{kHelmet, 1, 4}, {kRichBox, 1}, {kStick, 2, 1}}, rng));
      }, account);
    EXPECT_TRUE(server_->Start()) << server_->LogText();
    auto amy = Enter("amy");
    auto bob = Enter("bob");
    // Each request is paired with the message that ends its answers, which is where Ask stops
    // reading.
    const std::pair<srv::BodyWriter, uint32_t> steps[] = {
        {Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture},
        {Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture},
        {Req(MSG_CTOS_Equip_Syn, {kStick, 2}), MSG_STOC_Equip_Syn_Result},
        {OneText(MSG_CTOS_Libao, "EQ"), MSG_STOC_Libao_Suc},
        {Req(MSG_CTOS_Item_User, {3}), MSG_STOC_Item_User},
    };
    if (bobDraws) {
      bob->Send(OneText(MSG_CTOS_Libao, "EQ"));
      EXPECT_TRUE(bob->Until(MSG_STOC_Libao_Suc));
    }
    for (const auto& [request, last] : steps) {
      // Ask waits for Bob's result before Amy's next request is sent, so his draws really fall
      // between hers. With one generator for both roles, her pieces would come out differently.
      if (bobDraws) Ask(*bob, Req(MSG_CTOS_Equip_Culture, {2}), MSG_STOC_Equip_Culture);
      for (const Answer& got : Ask(*amy, request, last)) amys.push_back(got.body);
    }
    return amys;
  };
  const auto alone = run(false);
  const auto crowded = run(true);
  // Two runs in which most answers failed to come could still compare equal, so a minimum number
  // is required first.
  ASSERT_GE(alone.size(), 10u);
  EXPECT_EQ(alone, crowded);
}

}  // namespace
}  // namespace lwtest
