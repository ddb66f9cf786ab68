// What players see of the operator's commands, in the real client: a line
// announced while they play, and a ban that turns a login away with the
// client's own refusal until it is lifted.
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/Screenshots.h"
#include "tests/support/game/AdminClient.h"

namespace integ {
namespace {

constexpr const char* kNotice = "Maintenance at noon";

class OperatorTest : public IntegrationTest {
 protected:
  lwtest::AdminAnswer Admin(const std::vector<std::string>& command) {
    return lwtest::Admin(m_Server.DbPath(), command);
  }
  Screenshots m_Shots{"lw-operator-shots"};
};

TEST_F(OperatorTest, AnnouncedLineShowsAndABanTurnsTheLoginAway) {
  ASSERT_TRUE(Admin({"announce", kNotice}).ok);
  Player p("operator-device-1");
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.Expect(T("role_register_pic")));
  ASSERT_TRUE(p.CreateRole("Watcher", 1, false));
  ASSERT_TRUE(p.ReadStory());
  ASSERT_TRUE(p.Expect("Watcher", 8));
  ASSERT_TRUE(p.Expect(kAnnouncement));
  ASSERT_TRUE(p.Expect(kNotice)) << "the operator's line follows the config's";
  ASSERT_TRUE(m_Shots.Shot(p, "op-01-announcements"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_back")));
  ASSERT_TRUE(p.Expect(T("btn_chat")));

  // Banned while playing: the session closes; the next start's login is refused.
  const std::string account = "#" + std::to_string(lwtest::DbInt(m_Server.DbPath(), "SELECT account_id FROM roles"));
  const lwtest::AdminAnswer ban = Admin({"ban", account, "1d", "abuse", "in", "chat"});
  ASSERT_TRUE(ban.ok) << ban.text;
  EXPECT_NE(ban.text.find("1 connection(s) closed"), std::string::npos) << ban.text;
  EXPECT_EQ(p.Quit(), 0);
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.Expect(T("tip_server_error")));
  ASSERT_TRUE(m_Shots.Shot(p, "op-02-banned", 0.4));
  ASSERT_TRUE(p.CloseTip(T("tip_server_error")));

  ASSERT_TRUE(Admin({"unban", account}).ok);
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.ReachMain("Watcher"));
  EXPECT_TRUE(m_Shots.AllWhole());
}

}  // namespace
}  // namespace integ
