// The app's routes: each answer that opens a screen opens its own, the
// encounters through the rotating zoom, and never a second copy of a screen
// that is registered.
#include <functional>
#include <string>
#include <vector>

#include "events/EventHub.h"
#include "events/Events.h"
#include "screens/entry/EnterGameScene.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/entry/StoryScene.h"
#include "screens/game/DeadScene.h"
#include "screens/game/LevelUPLayer.h"
#include "screens/game/MainScene.h"
#include "screens/game/TouchItemScene.h"
#include "screens/game/TouchMonsterScene.h"
#include "screens/game/TouchTrapScene.h"
#include "tests/screens/AppScreenFixture.h"

namespace {

// Publishes the events that follow server answers and checks which screen the app then runs. A
// case pairs one publish call with a count of the expected screen's copies, so a single loop can
// test the whole table: count before, publish, step until the scene change is over, count again,
// publish once more. Link loss and level-up stand apart because they also touch a flag or a layer.
struct SRouteCase {
  std::string name;
  std::function<int()> publish;
  std::function<size_t()> shown;  // copies of the expected screen
  bool zoom;
};

class RoutesTest : public screentest::AppScreenTest {
 protected:
  template <class T, class E>
  static SRouteCase Route(const char* name, E event, bool zoom = false) {
    // The event is captured by value, so the same case can be published twice; the copies are
    // counted afresh at every call.
    return {name, [event] { return events::Publish(event); }, [] { return FindAll<T>().size(); }, zoom};
  }

  static std::vector<SRouteCase> Cases() {
    using namespace events;
    return {
        Route<EnterGameScene>("logged on: the role list", LoggedOn{}),
        Route<RegRoleScene>("no role: role creation", RoleNeeded{}),
        Route<StoryScene>("role created: the story", RoleCreated{}),
        Route<MainScene>("in the world, alive", EnteredWorld{false}),
        Route<DeadScene>("in the world, dead", EnteredWorld{true}),
        Route<DeadScene>("killed", RoleDied{}),
        Route<TouchItemScene>("an item met", EncounterMet{1}),
        Route<TouchTrapScene>("a trap met", EncounterMet{2}, true),
        Route<TouchMonsterScene>("a monster met", EncounterMet{0}, true),
        Route<TouchMonsterScene>("a player met", EncounterMet{3}, true),
        Route<MainScene>("item picked up", ItemPicked{}),
        Route<MainScene>("revived", Revived{}),
    };
  }
};

TEST_F(RoutesTest, EachAnswerOpensItsScreenOnce) {
  for (const SRouteCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Neighbouring cases may expect the same screen, as the two DeadScene ones do, so the base
    // screen must replace it before the count can start at 0.
    RunBaseScreen();
    Step();
    ASSERT_EQ(c.shown(), 0u);
    EXPECT_EQ(c.publish(), 1) << "one route per answer";
    Step();
    EXPECT_EQ(Director()->isInTransition(), c.zoom);
    // Long enough for the zoom to finish.
    StepFor(2.5f);
    EXPECT_EQ(c.shown(), 1u);
    // Already showing: it stays as it is.
    c.publish();
    EXPECT_FALSE(Director()->hasPendingScene());
    Step();
    EXPECT_EQ(c.shown(), 1u);
  }
}

TEST_F(RoutesTest, LinkLostAwayFromTheLandingScreenMarksTheWayBack) {
  Mng().m_bBackLanding = false;
  events::Publish(events::LandingNeeded{});
  // Read before any frame runs: the flag is set while the event is being published, not when the
  // landing screen appears.
  EXPECT_TRUE(Mng().m_bBackLanding);
  Step(2);
  EXPECT_EQ(FindAll<LandingScene>().size(), 1u);
}

TEST_F(RoutesTest, ALevelUpShowsItsLayerOverTheRunningScreen) {
  EXPECT_EQ(events::Publish(events::LevelUp{}), 1);
  Step();
  EXPECT_EQ(FindAll<LevelUPLayer>().size(), 1u);
  EXPECT_EQ(FindAll<eng::Layer>().front(), m_pBase) << "over the screen, not in its place";
}

}  // namespace
