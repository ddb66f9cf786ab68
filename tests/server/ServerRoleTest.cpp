// Role creation and entering the world over a real connection.
#include <unistd.h>

#include <algorithm>

#include "server/StaticData.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Creates roles over a real connection and checks what the server sends when one enters the world.
// LoggedIn brings a new account to the point where it may create a role, and the tests go on from
// there. The longest test walks through the entry answers in order, decoding the player record,
// bag, equipment, area counts and announcements by position. Fields it does not check are still
// read, because each read moves the reader to the next one.
class RoleTest : public ServerTest {
 protected:
  std::string Config() const override { return "announcement = first line\nannouncement = second line\n"; }

  // A logged-in client of a fresh account without a role.
  std::unique_ptr<GameClient> LoggedIn(const std::string& account) {
    auto c = Connect();
    c->Register(account, "password");
    // EXPECT is used because an ASSERT returns without a value, which does not compile in a
    // function that returns a client.
    EXPECT_GT(ResultOf(*c, MSG_STOC_UserRegister_Result), 0);
    c->Login(account, "password");
    // -4 answers a correct login whose account has no role yet; once there is a role, the answer
    // is its id.
    EXPECT_EQ(ResultOf(*c, MSG_STOC_UserLogOn_Result), -4);
    return c;
  }
};

TEST_F(RoleTest, CreationRefusals) {
  // Another account takes the name first, so the "Taken" row below collides with it.
  auto first = LoggedIn("taker");
  first->CreateRole(1, 0, "Taken", "last words");
  ASSERT_GT(ResultOf(*first, MSG_STOC_Player_Create_Result), 0);

  // Each row spoils one field and keeps the others valid, so the code shows which check refused
  // it: -1 for the name, -2 for portrait, sex or last words.
  struct Case {
    int pic, sex;
    std::string name, words;
    int32_t expected;
  } cases[] = {
      {1, 0, "", "w", -1},                       // empty name
      {1, 0, std::string(32, 'n'), "w", -1},     // over-long name
      {1, 0, "Taken", "w", -1},                  // taken
      {1, 0, std::string("a\nb"), "w", -1},      // control character in the name
      {0, 0, "Fine", "w", -2},                   // portrait below 1
      {69, 0, "Fine", "w", -2},                  // portrait above 68
      {1, 2, "Fine", "w", -2},                   // sex neither 0 nor 1
      {1, 0, "Fine", std::string(64, 'w'), -2},  // over-long last words
  };
  // One account serves every row. A row wrongly accepted would give it a role, and the rows after
  // it would fail too.
  auto c = LoggedIn("chooser");
  for (const auto& k : cases) {
    c->CreateRole(k.pic, k.sex, k.name, k.words);
    EXPECT_EQ(ResultOf(*c, MSG_STOC_Player_Create_Result), k.expected) << k.name << " pic " << k.pic << " sex " << k.sex;
  }
  // 31 and 63 characters are one less than the lengths refused above; the names and last words
  // travel in fields of 32 and 64 bytes.
  c->CreateRole(68, 1, std::string(31, 'n'), std::string(63, 'w'));
  EXPECT_GT(ResultOf(*c, MSG_STOC_Player_Create_Result), 0) << "the largest values are accepted";
  c->CreateRole(2, 0, "Second", "w");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Player_Create_Result), -3) << "one role per account";
}

TEST_F(RoleTest, CreationNeedsALogin) {
  auto c = Connect();
  c->CreateRole(1, 0, "Nobody", "w");
  EXPECT_EQ(ResultOf(*c, MSG_STOC_Player_Create_Result), 0);
  c->Enter();
  // Silence cannot be waited for, so a probe follows Enter: if its answer is the only one, Enter
  // produced nothing.
  c->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  auto got = c->Until(MSG_STOC_AddGameConnect_Result);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->size(), 1u) << "entering before login is answered with nothing";
}

TEST_F(RoleTest, EnterSendsTheWholeRecordThenEnterGame) {
  auto c = LoggedIn("grace");
  c->Enter();
  auto ask = c->Next();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->id, MSG_STOC_Player_Create) << "without a role the client is sent to role creation";

  c->CreateRole(7, 1, "Grace", "Remember me");
  const int32_t roleId = ResultOf(*c, MSG_STOC_Player_Create_Result);
  ASSERT_GT(roleId, 0);
  c->Enter();
  auto got = c->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(got);
  std::vector<uint32_t> ids;
  for (const auto& a : *got) ids.push_back(a.id);
  // The bag goes out whole, all 150 slots in three messages.
  const std::vector<uint32_t> expected = {
      MSG_STOC_Player_Info,      MSG_STOC_Player_AttackInfo, MSG_STOC_Player_Bag,       MSG_STOC_Player_Bag,
      MSG_STOC_Player_Bag,       MSG_STOC_Player_BagEquip,   MSG_STOC_Player_Equip,     MSG_STOC_Weapon_LV,
      MSG_STOC_Weapon_LV,        MSG_STOC_Weapon_LV,         MSG_STOC_Weapon_LV,        MSG_STOC_Scene_Player_Nub,
      MSG_STOC_Server_GG,        MSG_STOC_Server_GG,         MSG_STOC_Player_EnterGame};
  // The order is checked as well as the ids, and the fixed indexes used below, such as 2 for the
  // first bag part and 11 for the area counts, rely on it. The two MSG_STOC_Server_GG entries are
  // the two announcement lines of Config.
  ASSERT_EQ(ids, expected);

  // The player record, field by field as the client reads it (328 bytes).
  const Answer& info = (*got)[0];
  // The first 4 bytes are the message id, which reader() has already passed.
  ASSERT_EQ(info.body.size(), 4u + 328u);
  auto r = info.reader();
  EXPECT_EQ(r.u32(), static_cast<uint32_t>(roleId));
  EXPECT_EQ(FixedText(r.bytes(32)), "Grace");
  // Reads without a check must stay: dropping one would shift every later field by 4 bytes.
  r.i32();
  EXPECT_EQ(r.u32(), 100u);  // gold
  EXPECT_EQ(r.u32(), 0u);    // kills
  EXPECT_LE(r.u32(), 2u);    // survival time, just entered
  EXPECT_EQ(r.i32(), 1);     // level
  for (int i = 0; i < 5; ++i) r.i32();
  EXPECT_EQ(r.i32(), 7);  // portrait
  EXPECT_EQ(r.i32(), 1);  // sex
  EXPECT_EQ(FixedText(r.bytes(64)), "Remember me");
  EXPECT_EQ(r.i32(), 0);    // map
  EXPECT_EQ(r.i32(), 100);  // stamina
  EXPECT_EQ(r.i32(), 100);  // stamina maximum
  EXPECT_EQ(r.u32(), 0u);   // experience
  EXPECT_EQ(r.i32(), 100);  // hit points
  for (int i = 0; i < 8; ++i) r.i32();
  for (int i = 0; i < 4; ++i) r.i32(), r.u32();
  // These two integers lie at offsets 232 and 236 of the record, where the ranking places are
  // sent.
  r.i32(), r.i32();
  EXPECT_EQ(r.i32(), 0);  // state
  r.i32();
  EXPECT_EQ(r.i32(), -1);  // no buff
  for (int i = 0; i < 2; ++i) r.i32();
  r.i32();
  EXPECT_EQ(r.i32(), 0);  // tutorial step from the config
  for (int i = 0; i < 3; ++i) r.i32();
  EXPECT_EQ(r.i32(), -1);  // no death
  r.u32(), r.u32(), r.bytes(32);
  EXPECT_EQ(r.i32(), 0);  // bag extensions
  EXPECT_TRUE(r.ok());
  // Nothing may be left over, which proves that the reads above add up to exactly 328 bytes.
  EXPECT_EQ(r.remaining(), 0u);

  // The starting bag: the first weapon of the item table in slot 0, then the tutorial item.
  srv::StaticData data;
  // The expected weapon is taken from the item table, so a change to the table's first weapon does
  // not break the test.
  std::string error;
  ASSERT_TRUE(data.load(LW_TEST_ASSET_DIR, error)) << error;
  ASSERT_NE(data.firstWeapon(), nullptr);
  // A bag part starts with its first slot and its slot count, then gives three integers per slot:
  // item, count and equipment record. Slot 1 reads 10260, 1, -1, an item without a record, and
  // slot 2 reads -1, 0, -1, which is empty.
  auto bag = (*got)[2].reader();
  EXPECT_EQ(bag.i32(), 0);
  ASSERT_EQ(bag.i32(), 60);
  EXPECT_EQ(bag.i32(), data.firstWeapon()->m_nID);
  EXPECT_EQ(bag.i32(), 1);
  EXPECT_EQ(bag.i32(), 0) << "slot 0 points at equipment record 0";
  EXPECT_EQ(bag.i32(), 10260);
  EXPECT_EQ(bag.i32(), 1);
  EXPECT_EQ(bag.i32(), -1);
  EXPECT_EQ(bag.i32(), -1) << "the slots after the bag's end go out empty";
  EXPECT_EQ(bag.i32(), 0);
  EXPECT_EQ(bag.i32(), -1);
  // The last part starts at slot 120 and holds 30, completing 60 + 60 + 30 = 150.
  auto tail = (*got)[4].reader();
  EXPECT_EQ(tail.i32(), 120);
  EXPECT_EQ(tail.i32(), 30);
  auto equip = (*got)[5].reader();
  EXPECT_EQ(equip.i32(), 0);
  auto worn = (*got)[6].reader();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(worn.i32(), -1) << "nothing worn until the tutorial puts it on";

  auto counts = (*got)[11].reader();
  // The number of areas comes first, then one count per area starting with area 0.
  ASSERT_EQ(counts.i32(), 20);
  EXPECT_EQ(counts.i32(), 1) << "this role is in area 0";
  auto gg = (*got)[13].reader();
  EXPECT_EQ(gg.i32(), 0);
  EXPECT_EQ(gg.i32(), 1);
  EXPECT_EQ(gg.bytes(gg.i32()), "second line");
}

TEST_F(RoleTest, AreaCountsFollowRolesInTheWorld) {
  auto a = Connect();
  ASSERT_GT(a->Play("hank", "password", "Hank"), 0);
  auto b = Connect();
  ASSERT_GT(b->Play("ivy", "password", "Ivy"), 0);
  b->Send(srv::BodyWriter(MSG_CTOS_Scene_Player_Nub));
  auto got = b->Until(MSG_STOC_Scene_Player_Nub);
  ASSERT_TRUE(got);
  auto r = got->back().reader();
  r.i32();
  EXPECT_EQ(r.i32(), 2);
  a->Close();
  int32_t n = 2;
  // The server notices the closed connection in its own time, so the count is asked for up to 50
  // times with 20 ms between tries, about a second in all, before the test gives up.
  for (int i = 0; i < 50 && n == 2; ++i) {
    b->Send(srv::BodyWriter(MSG_CTOS_Scene_Player_Nub));
    auto again = b->Until(MSG_STOC_Scene_Player_Nub);
    ASSERT_TRUE(again);
    auto rr = again->back().reader();
    rr.i32();
    n = rr.i32();
    if (n == 2) usleep(20000);
  }
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace lwtest
