// The tutorial on the real programs: a new role of a server with the tour
// on is welcomed and led on copied buttons under a veil, the back key does
// nothing there, and a restart of the client resumes where the server
// stored the tour. Every hint is photographed.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/integration/ServerDb.h"

namespace integ {
namespace {

constexpr const char* kTutorialConfig =
    "start_help_step = 1\n"
    "chat_min_interval_ms = 0\n"
    "announcement = Integration notice\n";

class TutorialPlayTest : public IntegrationTest {
 protected:
  TutorialPlayTest() : IntegrationTest(kTutorialConfig) {}

  // A new device's role, up to its first main screen (no announcements under
  // the tour).
  ::testing::AssertionResult NewRole(Player& p, std::string_view name) {
    if (!p.Launch(AssetsDir())) return ::testing::AssertionFailure() << "the client did not start";
    if (auto r = p.SkipIntro(); !r) return r;
    if (auto r = p.DeviceLogin(); !r) return r;
    if (auto r = p.Expect(T("role_register_pic")); !r) return r << "no role creation";
    if (auto r = p.CreateRole(name, 1, false); !r) return r;
    if (auto r = p.ReadStory(); !r) return r;
    return p.Expect(name, 8);
  }
  // The copy under the veil with its caption; the tap goes to it, the
  // topmost label.
  static ::testing::AssertionResult TapCopy(Player& p, const std::string& caption) {
    if (auto r = p.ExpectLine(caption); !r) return r;
    return p.Do("tap-text " + caption);
  }

  Screenshots m_Shots{"lw-tutorial"};
};

TEST_F(TutorialPlayTest, WelcomeThenTheBagCopyAndTheBackKeyDoesNothing) {
  Player p("tutorial-device-1");
  ASSERT_TRUE(NewRole(p, "Novice"));
  ASSERT_TRUE(p.Expect(T("help_1")));
  EXPECT_FALSE(p.Shows(kAnnouncement)) << "no announcements under the tour";
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-01-welcome", 0.4));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_next")));
  ASSERT_TRUE(p.ExpectLine(T("btn_bag")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-02-bag-copy", 0.5));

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
  ASSERT_TRUE(NewRole(p, "Learner"));
  ASSERT_TRUE(p.Expect(T("help_1")));
  ASSERT_TRUE(p.Do("wait 0.4"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_next")));
  ASSERT_TRUE(TapCopy(p, T("btn_bag")));

  // The bag screen: the tutorial item, then its panel and use button.
  const std::string pack = "求生补给包";
  ASSERT_TRUE(p.ExpectLine(pack, 3));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-03-bag-item", 0.5));
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Do("wait 0.3"));
  ASSERT_TRUE(p.Shows(pack)) << "the back key leaves no hinted screen";
  ASSERT_TRUE(p.Do("tap-text " + pack));
  ASSERT_TRUE(p.Expect("新人的求生补给"));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-04-item-panel", 0.5));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_use")));
  ASSERT_TRUE(p.Expect(T("text_level_up")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-05-level-up", 0.5));
  ASSERT_TRUE(TapCopy(p, T("btn_ok")));
  ASSERT_TRUE(p.Do("wait 0.2"));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-06-bag-back", 0.3));
  ASSERT_TRUE(TapCopy(p, T("btn_back")));

  // The equipment screen: the weapon slot, the list with the weapon, its panel.
  ASSERT_TRUE(TapCopy(p, T("btn_equip")));
  ASSERT_TRUE(p.ExpectLine(T("text_full"), 3));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-08-weapon-slot", 0.5));
  ASSERT_TRUE(p.Do("tap-text " + T("text_full")));
  ASSERT_TRUE(p.Expect(T("text_nai")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-09-weapon-button", 0.5));
  ASSERT_TRUE(p.Do("tap 320 680"));
  ASSERT_TRUE(p.Expect("随手捡来的粗木棍"));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-10-weapon-panel", 0.5));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_equip")));
  ASSERT_TRUE(p.Expect(T("text_level_up")));
  ASSERT_TRUE(TapCopy(p, T("btn_ok")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-11-equipment-back", 0.5));
  ASSERT_TRUE(TapCopy(p, T("btn_back")));
  ASSERT_TRUE(p.ExpectLine(T("btn_move"), 3));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-12-travel-copy", 0.5));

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

  // The map: area 0's copy and its travel window; the journey ends in a fight.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_move")));
  const std::string area0 = "登陆海滩";
  ASSERT_TRUE(p.ExpectLine(area0, 3));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-13-area-copy", 0.5));
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Do("tap-text " + area0));
  ASSERT_TRUE(p.CloseTip(T("tip_move_ok")));
  ASSERT_TRUE(p.ExpectLine(T("btn_attack"), 20)) << "the tour's travel meets a monster";
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-14-attack-copy", 0.5));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_attack")));
  ASSERT_TRUE(p.Expect(T("text_level_up"), 10));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-15-fight-level-up", 0.5));
  ASSERT_TRUE(TapCopy(p, T("btn_ok")));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-16-fight-back", 0.5));
  ASSERT_TRUE(TapCopy(p, T("btn_back")));

  // The search finds an item; its pick-up ends the tour.
  ASSERT_TRUE(TapCopy(p, T("btn_search")));
  ASSERT_TRUE(p.ExpectLine(T("btn_pick"), 10));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-18-pick-copy", 0.5));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_pick")));
  ASSERT_TRUE(p.Expect(T("text_level_up"), 5));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-19-pick-level-up", 0.5));
  ASSERT_TRUE(TapCopy(p, T("btn_ok")));
  ASSERT_TRUE(TapCopy(p, T("btn_back")));
  ASSERT_TRUE(p.Expect(T("help_2"), 5));
  ASSERT_TRUE(m_Shots.Shot(p, "tutorial-21-closing", 0.4));
  ASSERT_TRUE(p.CloseTip(T("help_2")));

  // Over: the main screen's own buttons work again (the log-out question).
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Expect(T("tip_logout")));
  row = ReadRole(m_Server.DbPath(), "Learner");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->helpStep, 0);
  EXPECT_GE(row->lv, 5) << "a level for each of the four milestones";
  EXPECT_EQ(row->kills, 1);
  EXPECT_EQ(p.Quit(), 0);
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
