// The tutorial on the server: a new role starts the tour, each help request
// acts once and is answered every time, and the stored step is the one to
// resume at after a new login.
#include <algorithm>
#include <thread>

#include "server/StaticData.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

using namespace std::chrono_literals;

// Where the tutorial step lies in the player record (after the message ID).
constexpr size_t kHelpStepOffset = 264;

// The -1 defaults match no expected step or level, so a role that could not be read fails the
// checks that follow instead of passing by chance.
struct SRoleView {
  int32_t helpStep = -1;
  int32_t lv = -1;
  uint32_t gold = 0;
};

// Walks the fixed layout from the start of the record: 4 + 32 + 4 bytes are skipped, gold lies at
// 40, two more words are skipped, and the level lies at 52. A field added or widened ahead of
// these shifts them silently, so the skips must change with the record.
SRoleView ReadRole(const Answer& info) {
  SRoleView v;
  auto r = info.reader();
  r.u32(), r.bytes(32), r.i32();
  v.gold = r.u32();
  r.u32(), r.u32();
  v.lv = r.i32();
  // A second reader begins at the start of the body again, so the offset 264 counts from there and
  // not from byte 56, where the first reader stopped.
  auto all = info.reader();
  all.bytes(kHelpStepOffset);
  v.helpStep = all.i32();
  return v;
}

std::vector<uint32_t> Ids(const std::vector<Answer>& answers) {
  std::vector<uint32_t> ids;
  for (const auto& a : answers) ids.push_back(a.id);
  return ids;
}

class TutorialServerTest : public ServerTest {
 protected:
  std::string Config() const override { return "start_help_step = 1\n"; }

  // A new role in the world; its player record.
  SRoleView NewRole(GameClient& c, const std::string& name) {
    EXPECT_TRUE(c.Register(name, "password"));
    EXPECT_GT(ResultOf(c, MSG_STOC_UserRegister_Result), 0);
    EXPECT_TRUE(c.Login(name, "password"));
    // Here -4 means that the account exists but has no role yet, which is why the role is created
    // next. Relogin expects a positive result from the same request once the role is there.
    EXPECT_EQ(ResultOf(c, MSG_STOC_UserLogOn_Result), -4);
    EXPECT_TRUE(c.CreateRole(1, 0, name, "words"));
    EXPECT_GT(ResultOf(c, MSG_STOC_Player_Create_Result), 0);
    return EnterRole(c);
  }
  SRoleView EnterRole(GameClient& c) {
    c.Enter();
    auto got = c.Until(MSG_STOC_Player_EnterGame);
    // Until returns the answers up to the one awaited, so the player record has to be the first of
    // them. Without it the default view goes back, and the caller's checks fail too.
    if (!got || got->empty() || got->front().id != MSG_STOC_Player_Info) {
      ADD_FAILURE() << "no player record";
      return {};
    }
    return ReadRole(got->front());
  }
  // The same account on a new connection, once the old one is gone.
  std::unique_ptr<GameClient> Relogin(std::unique_ptr<GameClient> old, const std::string& name, SRoleView& role) {
    // The old connection is closed before the new login, because the server answers -3 while it
    // still holds the account's session. The login is repeated every 20 ms until another result
    // comes or 5 seconds are over.
    old->Close();
    auto c = Connect();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Starting at -3 makes the loop send the first login.
    int32_t result = -3;
    while (result == -3 && std::chrono::steady_clock::now() < deadline) {
      c->Login(name, "password");
      result = ResultOf(*c, MSG_STOC_UserLogOn_Result);
      if (result == -3) std::this_thread::sleep_for(20ms);
    }
    EXPECT_GT(result, 0);
    role = EnterRole(*c);
    return c;
  }
  // Everything the server answers up to and including `id`.
  static std::vector<Answer> Ask(GameClient& c, uint32_t request, uint32_t id) {
    c.Send(srv::BodyWriter(request));
    auto got = c.Until(id);
    // No answer gives an empty list, which differs from every expected ID list, so a silent server
    // fails the comparison and not the helper.
    return got ? *got : std::vector<Answer>{};
  }
};

TEST_F(TutorialServerTest, ItemAndEquipOnceEachThenResumeAtTheNextHint) {
  auto c = Connect();
  const SRoleView fresh = NewRole(*c, "Novice");
  EXPECT_EQ(fresh.helpStep, 1) << "a new role starts the tour";
  EXPECT_EQ(fresh.lv, 1);

  // The tutorial item opens: its slot goes, the linked stick comes, 50 gold, one level.
  auto item = Ask(*c, MSG_CTOS_Help_Item_Use, MSG_STOC_Help_Item_Use);
  // The order is part of the check. The five answers from LevelUP to HP come again in the same
  // order when the weapon is put on, so they belong to the gained level.
  const std::vector<uint32_t> opened = {MSG_STOC_Item_Del,        MSG_STOC_Player_BagEquip, MSG_STOC_Item_Set,
                                        MSG_STOC_Player_Gold,     MSG_STOC_Player_LevelUP,  MSG_STOC_Player_Exp,
                                        MSG_STOC_Player_AttackInfo, MSG_STOC_Player_TiLi,   MSG_STOC_Player_HP,
                                        MSG_STOC_Help_Item_Use};
  // This must stop the test on a mismatch, since the lines below index the answers by position up
  // to 7.
  ASSERT_EQ(Ids(item), opened);
  EXPECT_EQ(item[0].firstInt(), 1) << "the tutorial item's slot, after the weapon";
  auto set = item[2].reader();
  EXPECT_EQ(set.i32(), 1);
  EXPECT_EQ(set.i32(), 10001) << "the item the tutorial item links to";
  auto gold = item[3].reader();
  gold.i32();
  // The second value is the new total and not the gain, hence the sum with the gold read at the
  // start.
  EXPECT_EQ(gold.u32(), fresh.gold + 50);
  EXPECT_EQ(item[4].firstInt(), 2);
  auto tili = item[7].reader();
  tili.i32();
  EXPECT_EQ(tili.i32(), 105) << "stamina maximum +5";
  // Ask collects whatever arrives before the awaited answer, so opening the item twice would show
  // up here as extra IDs.
  EXPECT_EQ(Ids(Ask(*c, MSG_CTOS_Help_Item_Use, MSG_STOC_Help_Item_Use)),
            std::vector<uint32_t>{MSG_STOC_Help_Item_Use})
      << "a second request is only answered";

  SRoleView resumed;
  c = Relogin(std::move(c), "Novice", resumed);
  // The login reads the stored step: 1 has become 7 after the item, and it becomes 12 after the
  // weapon.
  EXPECT_EQ(resumed.helpStep, 7);
  EXPECT_EQ(resumed.lv, 2);
  EXPECT_EQ(resumed.gold, fresh.gold + 50);

  // The weapon in slot 0 goes on, one level.
  auto equip = Ask(*c, MSG_CTOS_Help_Equip_Use, MSG_STOC_Help_Equip_Use);
  // AttackInfo comes twice: first for the weapon just put on, then as part of the level gained.
  const std::vector<uint32_t> worn = {MSG_STOC_Equip_Set,   MSG_STOC_Player_AttackInfo, MSG_STOC_Player_LevelUP,
                                      MSG_STOC_Player_Exp,  MSG_STOC_Player_AttackInfo, MSG_STOC_Player_TiLi,
                                      MSG_STOC_Player_HP,   MSG_STOC_Help_Equip_Use};
  ASSERT_EQ(Ids(equip), worn);
  auto put = equip[0].reader();
  EXPECT_EQ(put.i32(), 0) << "the weapon position";
  EXPECT_EQ(put.i32(), 0) << "slot 0's record";
  EXPECT_EQ(equip[2].firstInt(), 3);
  EXPECT_EQ(Ids(Ask(*c, MSG_CTOS_Help_Equip_Use, MSG_STOC_Help_Equip_Use)),
            std::vector<uint32_t>{MSG_STOC_Help_Equip_Use})
      << "the weapon is not taken off again";
  EXPECT_EQ(Ids(Ask(*c, MSG_CTOS_Help_Item_Use, MSG_STOC_Help_Item_Use)),
            std::vector<uint32_t>{MSG_STOC_Help_Item_Use});

  c = Relogin(std::move(c), "Novice", resumed);
  EXPECT_EQ(resumed.helpStep, 12);
  // Five help requests were sent but two levels were gained, so the repeated ones left no trace in
  // the store either.
  EXPECT_EQ(resumed.lv, 3);
}

class NoTutorialServerTest : public TutorialServerTest {
 protected:
  // With no start_help_step set, a new role gets step 0, which means outside the tour.
  std::string Config() const override { return ""; }
};

TEST_F(NoTutorialServerTest, ARoleOutsideTheTourGetsOnlyTheAnswers) {
  auto c = Connect();
  const SRoleView fresh = NewRole(*c, "Veteran");
  EXPECT_EQ(fresh.helpStep, 0);
  for (uint32_t request : {MSG_CTOS_Help_Item_Use, MSG_CTOS_Help_Equip_Use}) {
    const uint32_t answer = request == MSG_CTOS_Help_Item_Use ? MSG_STOC_Help_Item_Use : MSG_STOC_Help_Equip_Use;
    EXPECT_EQ(Ids(Ask(*c, request, answer)), std::vector<uint32_t>{answer}) << "no free level, no pack";
  }
  SRoleView after;
  c = Relogin(std::move(c), "Veteran", after);
  EXPECT_EQ(after.helpStep, 0);
  EXPECT_EQ(after.lv, 1);
}

}  // namespace
}  // namespace lwtest

namespace lwtest {
namespace {

class TourSearchServerTest : public TutorialServerTest {
 protected:
  std::string Config() const override { return "start_help_step = 17\n"; }
};

// Resumed at the search: it finds a medicine, and its pick-up ends the tour
// with one level; the next search draws as usual.
TEST_F(TourSearchServerTest, TheTourSearchFindsAMedicineAndItsPickUpEndsTheTour) {
  auto c = Connect();
  const SRoleView fresh = NewRole(*c, "Seeker");
  ASSERT_EQ(fresh.helpStep, 17);
  // The test loads the item tables itself, so that the type of the found item can be looked up by
  // its ID.
  srv::StaticData data;
  std::string error;
  ASSERT_TRUE(data.load(LW_TEST_ASSET_DIR, error)) << error;

  auto found = Ask(*c, MSG_CTOS_Map_Search, MSG_STOC_Touch_Type);
  // The size is checked first because size() - 2 would wrap around on a shorter list.
  ASSERT_GE(found.size(), 2u);
  // The item record is looked for just before the closing Touch_Type, whatever answers come ahead
  // of it.
  const Answer& record = found[found.size() - 2];
  ASSERT_EQ(record.id, MSG_STOC_Touch_Item);
  auto item = record.reader();
  EXPECT_EQ(item.i32(), 0) << "a search, not an arrival";
  const SItemData* d = data.item(item.i32());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_nType, 3) << "a medicine";
  EXPECT_EQ(found.back().firstInt(), 1) << "an item encounter";

  auto picked = Ask(*c, MSG_CTOS_Touch_Item_Pick, MSG_STOC_Touch_Item_Pick_Result);
  const auto ids = Ids(picked);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.back(), MSG_STOC_Touch_Item_Pick_Result);
  EXPECT_EQ(picked.back().firstInt(), 1);
  // The place of the level answer among the pick-up's answers is left open, so it is searched for,
  // and its index then picks the matching body.
  const auto level = std::find(ids.begin(), ids.end(), MSG_STOC_Player_LevelUP);
  ASSERT_NE(level, ids.end());
  EXPECT_EQ(picked[static_cast<size_t>(level - ids.begin())].firstInt(), 2);
  EXPECT_EQ(Ids(Ask(*c, MSG_CTOS_Touch_Item_Pick, MSG_STOC_Touch_Item_Pick_Result)),
            std::vector<uint32_t>{MSG_STOC_Touch_Item_Pick_Result})
      << "nothing left to pick, no second level";

  SRoleView after;
  c = Relogin(std::move(c), "Seeker", after);
  EXPECT_EQ(after.helpStep, 0) << "the tour is over";
  EXPECT_EQ(after.lv, 2);
}

}  // namespace
}  // namespace lwtest
