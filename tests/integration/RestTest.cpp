// Sleep and the doctor from the main screen, seen on the role panel: a
// wounded, tired role (set up in the server's database, as no rule of this
// slice wounds a role) sleeps back to full stamina and has its wounds
// dressed.
#include "net/MsgCatalogue.h"
#include "tests/integration/IntegrationFixture.h"
#include "tests/integration/ServerDb.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

// Slow enough that the sleeping state can be seen before the role wakes.
constexpr const char* kRestConfig =
    "start_tili = 90\n"
    "sleep_tick_ms = 400\n"
    "sleep_tili_gain = 5\n"
    "announcement = Integration notice\n";

class RestTest : public IntegrationTest {
 protected:
  RestTest() : IntegrationTest(kRestConfig) {}
};

TEST_F(RestTest, SleepAndTheDoctorShowOnTheRolePanel) {
  const std::string device = "rest-device-1";
  {
    // The device's role, made over a plain connection.
    lwtest::GameClient maker;
    ASSERT_TRUE(maker.Connect(m_Server.Port()));
    ASSERT_TRUE(maker.DeviceLogin(device));
    auto login = maker.Until(MSG_STOC_UserLogOn_Result);
    ASSERT_TRUE(login && login->back().firstInt() == -4);
    ASSERT_TRUE(maker.CreateRole(3, 0, "Sleeper", "zzz"));
    auto created = maker.Until(MSG_STOC_Player_Create_Result);
    ASSERT_TRUE(created && created->back().firstInt() > 0);
  }
  ASSERT_EQ(m_Server.Stop(), 0);
  ASSERT_TRUE(SetRoleHp(m_Server.DbPath(), "Sleeper", 30));
  StartServer();

  // A device with a role goes straight from quick login into the world.
  Player p(device);
  ASSERT_TRUE(p.Launch(AssetsDir()));
  ASSERT_TRUE(p.SkipIntro());
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.ReachMain("Sleeper"));
  EXPECT_FALSE(p.Shows(T("story_continue")));
  EXPECT_TRUE(p.Shows("30/100")) << "hit points";
  EXPECT_TRUE(p.Shows("90/100")) << "stamina";

  // Sleep: the button says so, stamina rises twice and the role wakes.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_sleep")));
  ASSERT_TRUE(p.Expect(T("btn_sleep_in")));
  ASSERT_TRUE(p.Expect(T("text_sleep_begin")));
  ASSERT_TRUE(p.Expect(T("text_sleep_tl_add") + " 5 " + T("text_sleep_tl_add_nub")));
  ASSERT_TRUE(p.Expect("100/100"));
  EXPECT_TRUE(p.Shows("30/100")) << "sleep leaves the wounds";
  ASSERT_TRUE(p.ExpectLine(T("btn_sleep")));
  EXPECT_FALSE(p.Shows(T("btn_sleep_in")));

  // The doctor: the wait shows on the button, the wounds are dressed.
  ASSERT_TRUE(p.Do("tap-text " + T("btn_doctor")));
  ASSERT_TRUE(p.Expect(T("text_doctor_begin") + " 70 " + T("text_doctor_hp_add")));
  EXPECT_EQ(p.CountShown("100/100"), 2) << "hit points and stamina full";
  EXPECT_FALSE(p.Shows("30/100"));
  EXPECT_TRUE(p.Shows("60") || p.Shows("59")) << "the doctor's wait on the button";
  EXPECT_FALSE(p.Shows(T("btn_doctor")));
  EXPECT_EQ(p.Quit(), 0);

  const auto role = ReadRole(m_Server.DbPath(), "Sleeper");
  ASSERT_TRUE(role.has_value());
  EXPECT_EQ(role->hp, 100);
  EXPECT_EQ(role->tili, 100);
}

}  // namespace
}  // namespace integ
