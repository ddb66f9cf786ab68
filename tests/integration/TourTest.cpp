// A whole session as a player lives it, with a screenshot of every screen
// on the way: landing, server list, account screens, role creation with the
// portrait picker, the story, entering, the main screen with its
// announcements, the buff panel, a log full of lines, sleep, the log-out
// question and a lost connection. The pictures go to $LW_SCREENSHOT_DIR
// when it is set (for looking at them), else to a temporary folder; the
// test checks that every one is a whole 640 × 960 PNG.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

constexpr const char* kTourConfig =
    "start_tili = 90\n"
    "sleep_tick_ms = 300\n"
    "sleep_tili_gain = 5\n"
    "chat_min_interval_ms = 0\n"
    "chat_gold_cost = 0\n"
    "announcement = Integration notice\n"
    "announcement = 欢迎来到孤岛。每天中午十二点，安全区会缩小一次，请留意地图上的提示。\n"
    "announcement = 活着的人越来越少，记得留下你的遗言。\n";

class TourTest : public IntegrationTest {
 protected:
  TourTest() : IntegrationTest(kTourConfig) {}

  ::testing::AssertionResult Shot(Player& p, const std::string& name, double settle = 0.25) {
    return m_Shots.Shot(p, name, settle);
  }

  Screenshots m_Shots{"lw-tour"};
};

TEST_F(TourTest, EveryScreenOfASessionPhotographs) {
  lwtest::GameClient other;
  ASSERT_TRUE(other.Connect(m_Server.Port()));
  ASSERT_GT(other.Play("rival@mail", "rival-pass", "Rival"), 0);

  Player p("tour-device-1");
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(Shot(p, "01-intro", 1.5));
  ASSERT_TRUE(p.Do("tap 320 480"));
  ASSERT_TRUE(Shot(p, "02-intro-skip-button", 0.1));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_jump")));
  ASSERT_TRUE(p.Expect(T("btn_mac_enter")));
  ASSERT_TRUE(Shot(p, "03-landing"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_sel_server")));
  ASSERT_TRUE(Shot(p, "04-server-overlay"));
  ASSERT_TRUE(p.Do("key back"));

  // Account screens.
  ASSERT_TRUE(p.Do("tap-text " + T("acount_enter")));
  ASSERT_TRUE(p.Expect(T("btn_new_acount")));
  ASSERT_TRUE(Shot(p, "05-account-login"));
  ASSERT_TRUE(p.Do("tap-field 0"));
  ASSERT_TRUE(p.Do("type tourist@mail"));
  ASSERT_TRUE(Shot(p, "06-account-keyboard"));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.35"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_enter")));
  ASSERT_TRUE(p.Expect(T("tip_pass")));
  ASSERT_TRUE(Shot(p, "07-account-tip"));
  ASSERT_TRUE(p.CloseTip(T("tip_pass")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_new_acount")));
  ASSERT_TRUE(p.Expect(T("acount_pass_again")));
  ASSERT_TRUE(Shot(p, "08-register"));
  ASSERT_TRUE(p.Fill(0, "tourist@mail", 0));
  ASSERT_TRUE(p.Fill(1, "tour-pass", 0));
  ASSERT_TRUE(p.Fill(2, "tour-pasS", 0));
  ASSERT_TRUE(Shot(p, "09-register-filled", 0));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_create")));
  ASSERT_TRUE(p.Expect(T("tip_pass_again_error")));
  ASSERT_TRUE(Shot(p, "10-register-tip"));
  ASSERT_TRUE(p.CloseTip(T("tip_pass_again_error")));
  ASSERT_TRUE(p.Fill(2, "tour-pass", 12));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_create")));
  ASSERT_TRUE(p.Expect(T("acount_enter")));
  ASSERT_TRUE(Shot(p, "11-account-after-register"));
  ASSERT_TRUE(p.Fill(1, "tour-pass", 0));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_enter")));

  // Role creation.
  ASSERT_TRUE(p.Expect(T("role_register_pic")));
  ASSERT_TRUE(Shot(p, "12-role"));
  ASSERT_TRUE(p.Do("tap-frame r_0.PNG"));
  ASSERT_TRUE(Shot(p, "13-portrait-picker"));
  ASSERT_TRUE(p.Do("drag 320 300 320 700 0.3"));
  ASSERT_TRUE(Shot(p, "14-portrait-picker-scrolled", 1.0));
  ASSERT_TRUE(p.Do("drag 320 700 320 300 0.3"));
  ASSERT_TRUE(p.Do("wait 1"));
  ASSERT_TRUE(p.Do("tap-frame r_7.PNG"));
  ASSERT_TRUE(p.Do("tap-frame jscj_nv_1.png"));
  ASSERT_TRUE(p.Do("tap-field 0"));
  ASSERT_TRUE(Shot(p, "15-role-keyboard-name"));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.35"));
  ASSERT_TRUE(p.Do("tap-field 1"));
  ASSERT_TRUE(Shot(p, "16-role-keyboard-words"));
  ASSERT_TRUE(p.Do("key enter"));
  ASSERT_TRUE(p.Do("wait 0.35"));
  ASSERT_TRUE(p.Fill(0, "Rival", 8));
  ASSERT_TRUE(p.Do(kTapCreate));
  ASSERT_TRUE(p.Expect(T("tip_name_error")));
  ASSERT_TRUE(Shot(p, "17-role-name-taken"));
  ASSERT_TRUE(p.CloseTip(T("tip_name_error")));
  ASSERT_TRUE(p.Fill(0, "旅人小七", 8));
  ASSERT_TRUE(Shot(p, "18-role-filled", 0));
  ASSERT_TRUE(p.Do(kTapCreate));

  // Story and entering.
  for (int page = 1; page <= 3; ++page) {
    ASSERT_TRUE(p.Expect(T("story_continue")));
    ASSERT_TRUE(Shot(p, "19-story-" + std::to_string(page)));
    ASSERT_TRUE(p.Do("tap 320 480"));
  }
  ASSERT_TRUE(Shot(p, "20-enter-game", 0.05));

  // The main screen.
  ASSERT_TRUE(p.Expect("旅人小七", 8));
  ASSERT_TRUE(p.Expect(kAnnouncement));
  ASSERT_TRUE(Shot(p, "21-main-announcements"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(Shot(p, "22-main"));
  ASSERT_TRUE(p.Do("tap-frame r_7.PNG"));
  ASSERT_TRUE(p.Expect(T("text_buffer_no")));
  ASSERT_TRUE(Shot(p, "23-buff-panel"));
  ASSERT_TRUE(p.Do("tap 320 900"));
  ASSERT_TRUE(p.Do("wait 0.2"));
  EXPECT_FALSE(p.Shows(T("text_buffer_no")));

  // A log full of lines: sleep, the doctor and a chatty rival.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_sleep")));
  ASSERT_TRUE(p.Expect(T("btn_sleep_in")));
  ASSERT_TRUE(Shot(p, "24-main-sleeping", 0.1));
  ASSERT_TRUE(p.ExpectLine(T("btn_sleep")));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_doctor")));
  ASSERT_TRUE(p.Expect(T("text_doctor_begin")));
  const std::vector<std::string> lines = {
      "hello", "有人在海滩吗？", "我在码头，过来一起走",
      "a rather long line in plain ASCII letters to see how it wraps here",
      "这座岛上的夜晚太冷了，我们得找个地方生火，不然撑不过今晚",
      "ok", "小心树林里的陷阱！", "谁有多余的绷带？我可以拿食物换"};
  for (const auto& line : lines) ASSERT_TRUE(other.Chat(line));
  ASSERT_TRUE(p.Expect("[Rival]:[" + lines.back() + "]"));
  ASSERT_TRUE(Shot(p, "25-main-log-full"));

  // The log-out question, then a lost connection.
  ASSERT_TRUE(p.Do("key back"));
  ASSERT_TRUE(p.Expect(T("tip_logout")));
  ASSERT_TRUE(Shot(p, "26-logout-question"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_cancel")));
  ASSERT_TRUE(p.Do("wait 0.2"));
  m_Server.Kill();
  ASSERT_TRUE(p.Expect(T("tip_server_del")));
  ASSERT_TRUE(Shot(p, "27-lost-connection"));
  EXPECT_EQ(p.Quit(), 0);

  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
