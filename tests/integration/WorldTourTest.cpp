// The world's screens photographed as a player meets them: the map, the
// travel question, the countdown, an arrival with nothing, an item met on
// arrival and picked up, an item found by searching, a trap, a deadly trap
// and the death screen, then on a tired role a travel the server refuses,
// the map's stamina refusal and a search the server refuses. Pictures go
// where Screenshots says.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/integration/WorldSteps.h"

namespace integ {
namespace {

class WorldTourTest : public IntegrationTest {
 protected:
  WorldTourTest()
      : IntegrationTest(std::string(kServerConfig) +
                        "encounter_plan = nothing, item:10001, item:10301, trap:30, trap:500\n") {}
  Screenshots m_Shots{"lw-world-tour"};
};

TEST_F(WorldTourTest, TheWorldsScreensPhotograph) {
  Player p("world-tour-1");
  ASSERT_TRUE(IntoWorld(p, "Voyager"));
  ASSERT_TRUE(OpenMap(p));
  ASSERT_TRUE(m_Shots.Shot(p, "world-01-map"));
  ASSERT_TRUE(ChooseArea(p, 2));
  ASSERT_TRUE(m_Shots.Shot(p, "world-02-travel-question", 0.4));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_ok")));
  ASSERT_TRUE(p.Expect(T("text_move_now")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-03-travel-countdown", 2));
  ASSERT_TRUE(p.Expect(T("tip_move_nothing"), 8));
  ASSERT_TRUE(m_Shots.Shot(p, "world-04-arrived-nothing"));

  // Travel again: an item lies where the role arrives.
  ASSERT_TRUE(TravelTo(p, 5));
  ASSERT_TRUE(p.Expect(T("text_touch_item"), 9));
  ASSERT_TRUE(m_Shots.Shot(p, "world-05-item-on-arrival"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_pick")));
  ASSERT_TRUE(p.Expect(T("chat_item_add")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-06-picked-up"));

  // Searching: an item, then two traps.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("text_touch_item")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-07-item-found"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("text_you_damage"), 6));
  ASSERT_TRUE(m_Shots.Shot(p, "world-08-trap"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("attack_you_dead"), 6));
  ASSERT_TRUE(m_Shots.Shot(p, "world-09-deadly-trap"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_no_dead")));
  ASSERT_TRUE(p.Expect(T("text_dead_time")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-10-death"));
  EXPECT_TRUE(m_Shots.AllWhole());
}

class TiredTourTest : public IntegrationTest {
 protected:
  // The client lets 15 stamina travel; this server asks 20.
  TiredTourTest() : IntegrationTest(std::string(kServerConfig) + "start_tili = 15\nmove_tili_cost = 20\n"
                                                                 "search_tili_cost = 10\nencounter_plan = nothing\n") {}
  Screenshots m_Shots{"lw-world-tired"};
};

TEST_F(TiredTourTest, RefusalsPhotograph) {
  Player p("world-tour-2");
  ASSERT_TRUE(IntoWorld(p, "Weary"));
  ASSERT_TRUE(TravelTo(p, 4));
  ASSERT_TRUE(p.Expect(T("tip_move_error")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-11-travel-refused", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_move_error")));
  // A search leaves 5 stamina: the map then says there is not enough.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("tip_touch_nothing")));
  ASSERT_TRUE(p.CloseTip(T("tip_touch_nothing")));
  ASSERT_TRUE(OpenMap(p));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(TapArea(p, 1));
  ASSERT_TRUE(p.Expect(T("tip_tili_no")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-12-too-tired", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_tili_no")));
  ASSERT_TRUE(p.ExpectLine(T("btn_search")));
  // The server refuses a search below its cost with the tip, never silence.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Expect(T("tip_tili_no")));
  ASSERT_TRUE(m_Shots.Shot(p, "world-13-search-refused", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_tili_no")));
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
