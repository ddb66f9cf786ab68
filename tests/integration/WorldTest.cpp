// The world on the real programs, one command at a time: a travel that
// arrives with nothing, an item found and picked up (the bag on disk holds
// it), a deadly trap that leads to the death screen, and a travel the
// server refuses. The server's encounter plan decides what each search or
// arrival meets.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/ServerDb.h"
#include "tests/integration/WorldSteps.h"

namespace integ {
namespace {

constexpr int kStick = 10001;  // the first weapon of the packaged items

std::string Config(const std::string& extra) { return std::string(kServerConfig) + extra; }

class TravelPlayTest : public IntegrationTest {
 protected:
  TravelPlayTest() : IntegrationTest(Config("encounter_plan = nothing\n")) {}
};

TEST_F(TravelPlayTest, TravelCountsDownAndArrivesWithNothing) {
  Player p("world-device-1");
  ASSERT_TRUE(IntoWorld(p, "Walker"));
  ASSERT_TRUE(TravelTo(p, 2));
  EXPECT_TRUE(p.Shows(AreaName(2)));
  ASSERT_TRUE(p.ExpectLine("3"));
  // The server answered at once; the arrival waits for the countdown.
  ASSERT_TRUE(p.Expect(T("tip_move_nothing"), 8));
  EXPECT_FALSE(p.Shows(T("text_move_now")));
  EXPECT_FALSE(ShownStartingWith(p, T("desc_area") + AreaName(2) + "(").empty()) << "the new area";
  const auto role = ReadRole(m_Server.DbPath(), "Walker");
  ASSERT_TRUE(role);
  EXPECT_EQ(role->mapId, 2);
  EXPECT_EQ(role->tili, 80) << "90 less the travel's 10";
}

class FindItemPlayTest : public IntegrationTest {
 protected:
  FindItemPlayTest() : IntegrationTest(Config("encounter_plan = item:" + std::to_string(kStick) + "\n")) {}
};

TEST_F(FindItemPlayTest, AnItemFoundAndPickedUpIsInTheBagOnDisk) {
  Player p("world-device-2");
  ASSERT_TRUE(IntoWorld(p, "Finder"));
  const auto before = BagItems(m_Server.DbPath(), "Finder");
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("text_touch_item")));
  ASSERT_TRUE(p.ExpectLine(T("btn_pick")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_pick")));
  // Back on the main screen with the log line of the find.
  ASSERT_TRUE(p.Expect(T("chat_item_add")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));
  auto after = BagItems(m_Server.DbPath(), "Finder");
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), kStick);
}

class TrapDeathPlayTest : public IntegrationTest {
 protected:
  TrapDeathPlayTest() : IntegrationTest(Config("encounter_plan = trap:500\ntrap_setter_name = Trapper\n")) {}
};

TEST_F(TrapDeathPlayTest, ADeadlyTrapLeadsToTheDeathScreen) {
  Player p("world-device-3");
  ASSERT_TRUE(IntoWorld(p, "Unlucky"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("attack_you_dead"), 6)) << "after the 2.2-second zoom";
  EXPECT_TRUE(p.Shows("Trapper"));
  EXPECT_TRUE(p.Shows("500"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_dead_time")));
  EXPECT_TRUE(p.Shows("Trapper")) << "the killer on the death screen";
  const auto role = ReadRole(m_Server.DbPath(), "Unlucky");
  ASSERT_TRUE(role);
  EXPECT_EQ(role->state, 1);
  EXPECT_EQ(role->hp, 0);
  EXPECT_EQ(role->deadType, 0);
  EXPECT_EQ(role->deadBy, "Trapper");
}

class RefusedTravelPlayTest : public IntegrationTest {
 protected:
  // The client lets 15 stamina travel; this server asks 20.
  RefusedTravelPlayTest() : IntegrationTest(Config("start_tili = 15\nmove_tili_cost = 20\n")) {}
};

TEST_F(RefusedTravelPlayTest, ARefusedTravelLeadsBackToTheMainScreen) {
  Player p("world-device-4");
  ASSERT_TRUE(IntoWorld(p, "Tired"));
  ASSERT_TRUE(TravelTo(p, 3));
  ASSERT_TRUE(p.Expect(T("tip_move_error")));
  ASSERT_TRUE(p.CloseTip(T("tip_move_error")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));
  EXPECT_FALSE(p.Shows(T("text_move_now")));
  const auto role = ReadRole(m_Server.DbPath(), "Tired");
  ASSERT_TRUE(role);
  EXPECT_EQ(role->mapId, 0);
  EXPECT_EQ(role->tili, 15);
}

}  // namespace
}  // namespace integ
