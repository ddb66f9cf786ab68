// The tutorial on the real programs: a new role of a server with the tour
// on is welcomed and led on copied buttons under a veil, the back key does
// nothing there, and a restart of the client resumes where the server
// stored the tour. Every hint is photographed.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/integration/ServerDb.h"
#include "tests/integration/TutorialSteps.h"

namespace integ {
namespace {

constexpr const char* kTutorialConfig =
    "start_help_step = 1\n"
    "chat_min_interval_ms = 0\n"
    "announcement = Integration notice\n";

class TutorialPlayTest : public IntegrationTest {
 protected:
  TutorialPlayTest() : IntegrationTest(kTutorialConfig) {}

  Screenshots m_Shots{"lw-tutorial"};
};

TEST_F(TutorialPlayTest, WelcomeThenTheBagCopyAndTheBackKeyDoesNothing) {
  Player p("tutorial-device-1");
  ASSERT_TRUE(NewTourRole(p, AssetsDir(), "Novice"));
  ASSERT_TRUE(p.Expect(T("help_1")));
  EXPECT_FALSE(p.Shows(kAnnouncement)) << "no announcements under the tour";
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-welcome", 0.4));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_next")));
  ASSERT_TRUE(p.ExpectLine(T("btn_bag")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-bag-copy", 0.5));

  // The back key under the veil: no log-out question.
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Do("wait 0.4"));
  EXPECT_FALSE(p.Shows(T("tip_logout")));
  // A tap beside the copy: nothing happens (the search button is under the veil).
  ASSERT_TRUE(p.Do("tap-text " + T("btn_search")));
  ASSERT_TRUE(p.Do("wait 0.3"));
  EXPECT_TRUE(p.Shows(T("btn_bag")));

  // A restart before any milestone: the tour starts again at the welcome.
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.Expect(T("help_1"), 8));
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

// The whole tour: the bag and its tutorial item, the equipment screen and
// its weapon, each with its level-up inside the veil; a restart resumes at
// the travel copy, as the server stored; then the travel to area 0, the
// fight, the search and the pick-up, and the closing window.
TEST_F(TutorialPlayTest, TheWholeTourWithAResumeHalfway) {
  Player p("tutorial-device-2");
  ASSERT_TRUE(NewTourRole(p, AssetsDir(), "Learner"));
  ASSERT_TRUE(TourToTravelCopy(p, m_Shots, "tutorial"));

  // What the server stored: two levels, the pack's gold, the weapon on, step 12.
  auto row = ReadRole(m_Server.DbPath(), "Learner");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->lv, 3);
  EXPECT_EQ(row->gold, 150);
  EXPECT_EQ(row->helpStep, 12);

  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.Expect("Learner", 8));
  ASSERT_TRUE(p.ExpectLine(T("btn_move"), 3)) << "the tour resumes at the travel copy";
  EXPECT_FALSE(p.Shows(T("help_1")));

  ASSERT_TRUE(TourFromTravelCopy(p, m_Shots, "tutorial"));

  // Over: the main screen's own buttons work again (the log-out question).
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Expect(T("tip_logout")));
  row = ReadRole(m_Server.DbPath(), "Learner");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->helpStep, 0);
  EXPECT_GE(row->lv, 5) << "a level for each of the four milestones";
  EXPECT_EQ(row->kills, 0) << "the tour's fight is a monster's: kills count players only";
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
