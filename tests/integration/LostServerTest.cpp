// The server dies under a player on the main screen: the client notices,
// goes back to the landing screen and says the connection was lost.
#include "tests/integration/IntegrationFixture.h"

namespace integ {
namespace {

class LostServerTest : public IntegrationTest {};

TEST_F(LostServerTest, KilledServerBringsTheClientBackToLandingWithTheNotice) {
  Player p("lost-device-1");
  ASSERT_TRUE(IntoWorld(p, "Castaway"));

  m_Server.Kill();
  ASSERT_TRUE(p.Expect(T("tip_server_del")));
  EXPECT_TRUE(p.Shows(T("btn_mac_enter"))) << "the landing screen under the notice";
  EXPECT_FALSE(p.Shows("Castaway")) << "the main screen is gone";
  ASSERT_TRUE(p.CloseTip(T("tip_server_del")));
  // The landing screen works on: quick login without a server says so.
  ASSERT_TRUE(p.DeviceLogin());
  ASSERT_TRUE(p.CloseTip(T("tip_server_no")));
  EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
}  // namespace integ
