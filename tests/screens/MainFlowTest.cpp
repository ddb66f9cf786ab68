// The main screen against the real reference server: enter the game, close
// the announcements, read the role off the panel, sleep until the server
// wakes the role, see the doctor, get a chat line from a second player in
// the log, and log out.
#include "tests/screens/AppScreenFixture.h"

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "screens/game/MainScene.h"
#include "screens/game/RoleInfoLayer.h"
#include "screens/game/ServerGGLayer.h"
#include "tests/support/game/GameClient.h"
#include "tests/support/game/ServerProcess.h"
#include "tests/support/game/SessionSupport.h"
#include "widgets/ChatList.h"
#include "widgets/HandMenu.h"
#include "widgets/TipWnd.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kConfig =
    "start_tili = 90\n"
    "start_gold = 100\n"
    "start_hp = 80\n"
    "start_attack = 12\n"
    "start_defence = 4\n"
    "sleep_tick_ms = 150\n"
    "sleep_tili_gain = 5\n"
    "chat_min_interval_ms = 0\n"
    "announcement = First notice\n"
    "announcement = Second notice\n";

class MainFlowTest : public AppScreenTest {
 protected:
  void SetUp() override {
    AppScreenTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_Server.Start());
    m_Loopback.emplace(m_Server.Port());
    g_PlayerInfo.Build();
  }
  void TearDown() override {
    g_MainApp.m_SocketMng.ReleaseEx();
    Mng().m_bBackLanding = false;
    Mng().m_nLinkState = 0;
    m_Loopback.reset();
    AppScreenTest::TearDown();
  }

  // Runs frames (the game's time) until `done` holds or `limit` of real
  // time has passed; the server answers in real time.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // True once a log label on the main screen shows exactly `text`.
  bool LogShows(const std::string& text) {
    MainScene* main = Mng().m_pMainScene;
    if (!main || !main->m_pChatList) return false;
    for (const SChat& line : main->m_pChatList->m_Chat)
      if (line.m_pLabel && line.m_pLabel->getString() == text && m_Engine.isShown(line.m_pLabel)) return true;
    return false;
  }
  static std::string Text(const char* key) { return UiBuild::Text(key); }

  lwtest::ServerProcess m_Server{kConfig};
  std::optional<lwtest::ScopedLoopbackServer> m_Loopback;
};

TEST_F(MainFlowTest, PlayOnTheMainScreen) {
  SocketMng& session = g_MainApp.m_SocketMng;
  const std::string device = "main-flow-device";
  ASSERT_EQ(session.Msg_CTOS_MacAddr_UserLogOn(static_cast<int>(device.size()), device.c_str()), 1);
  ASSERT_TRUE(StepUntil([&] { return Mng().m_pRegRoleScene != nullptr; })) << "a new device has no role yet";
  ASSERT_EQ(session.Msg_CTOS_Player_Create_Info(3, 0, 5, 4, "Aster", "bye!"), 1);
  ASSERT_TRUE(StepUntil([&] { return Mng().m_pStoryScene != nullptr; }));
  ASSERT_EQ(session.Msg_CTOS_Player_Info(), 1);
  ASSERT_TRUE(StepUntil([&] { return Mng().m_pMainScene && Mng().m_pMainScene->m_pRoleInfoLayer; }));
  MainScene* main = Mng().m_pMainScene;

  // The announcements come first, once.
  ServerGGLayer* gg = Mng().m_pServerGGLayer;
  ASSERT_NE(gg, nullptr);
  ASSERT_NE(gg->m_pLines[1], nullptr);
  EXPECT_EQ(gg->m_pLines[0]->getString(), "First notice");
  EXPECT_EQ(gg->m_pLines[1]->getString(), "Second notice");
  m_Engine.tapNode(gg->m_pMenu->getChildren().at(0));
  EXPECT_EQ(Mng().m_pServerGGLayer, nullptr);

  // The role as the server made it.
  RoleInfoLayer* panel = main->m_pRoleInfoLayer;
  EXPECT_EQ(panel->m_pNameLabel->getString(), "Aster");
  EXPECT_EQ(panel->m_pLVLabel->getString(), "1");
  EXPECT_EQ(panel->m_pGoldLabel->getString(), "100");
  EXPECT_EQ(panel->m_pHPLabel->getString(), "80/80");
  EXPECT_EQ(panel->m_pTiLiLabel->getString(), "90/100");
  EXPECT_EQ(panel->m_pAttackLabel->getString(), "12");
  EXPECT_EQ(panel->m_pFanYuLabel->getString(), "4");
  EXPECT_EQ(panel->m_pKillLabel->getString(), Text("text_jisha") + " 0 " + Text("text_ren"));
  EXPECT_NE(m_Engine.findSprite("r_3.PNG", panel), nullptr);
  const char* area = g_MainApp.m_LibMngData.m_MapDataLib.GetMapNameByID(g_PlayerInfo.m_Attr.m_nMapID);
  EXPECT_EQ(main->m_pSceneLabel->getString().rfind(Text("desc_area") + (area ? area : "") + "(", 0), 0u);

  // Sleep: the server adds stamina twice and wakes the rested role.
  m_Engine.tapNode(main->m_pSleepItem);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 2);
  EXPECT_TRUE(LogShows(Text("text_sleep_begin")));
  ASSERT_TRUE(StepUntil([&] { return g_PlayerInfo.m_Attr.m_nState == 0; }));
  EXPECT_EQ(panel->m_pTiLiLabel->getString(), "100/100");
  EXPECT_TRUE(main->m_pSleepItem->isEnabled());
  EXPECT_EQ(main->m_pSleepLabel->getString(), Text("btn_sleep"));
  EXPECT_TRUE(LogShows(Text("text_sleep_tl_add") + " 5 " + Text("text_sleep_tl_add_nub")));

  // The doctor: the countdown starts and the server reports the hit points.
  m_Engine.tapNode(main->m_pDoctorItem);
  EXPECT_EQ(main->m_pDoctorLabel->getString(), "60");
  EXPECT_FALSE(main->m_pDoctorItem->isEnabled());
  const std::string doctor = Text("text_doctor_begin") + " 0 " + Text("text_doctor_hp_add");
  ASSERT_TRUE(StepUntil([&] { return LogShows(doctor); }));
  EXPECT_EQ(panel->m_pHPLabel->getString(), "80/80");

  // A second player speaks: the line arrives in this log.
  lwtest::GameClient other;
  ASSERT_TRUE(other.Connect(m_Server.Port()));
  ASSERT_GT(other.Play("second", "second-pass", "Bellow"), 0);
  ASSERT_TRUE(other.Chat("hello main"));
  ASSERT_TRUE(StepUntil([&] { return LogShows("[Bellow]:[hello main]"); }));

  // Log out: back to the landing screen, the connection closed.
  m_Engine.backKey();
  ASSERT_NE(Mng().m_pTipWnd, nullptr);
  ASSERT_EQ(Mng().m_pTipWnd->getType(), TipWnd::TIP_LOGOUT);
  Mng().m_pTipWnd->onOK(nullptr);
  Step();
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(Mng().m_pMainScene, nullptr);
  EXPECT_FALSE(session.IsBuild());
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nType, -1);
  // The server freed the account: the device logs in again at once.
  lwtest::GameClient again;
  ASSERT_TRUE(again.Connect(m_Server.Port()));
  ASSERT_TRUE(again.DeviceLogin(device));
  auto answer = again.Until(MSG_STOC_UserLogOn_Result);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->back().firstInt(), 1) << "logged out, not still online";
  EXPECT_TRUE(m_Server.Alive());
}

}  // namespace
}  // namespace screentest
