// The session over a real loopback connection: the 0.1 s pump on the
// headless director, dispatch by message ID, the handlers' effects on the
// model and the screens, and the lost-connection paths.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/CMainApp.h"
#include "engine/Label.h"
#include "engine/Services.h"
#include "engine/Settings.h"
#include "model/PlayerInfo.h"
#include "net/MsgCatalogue.h"
#include "screens/entry/LandingScene.h"
#include "tests/support/engine/HeadlessFixture.h"
#include "tests/support/game/LoopbackPeer.h"
#include "tests/support/game/SessionSupport.h"
#include "widgets/TipWnd.h"

using lwtest::Body;
using lwtest::Bytes;
using lwtest::LoopbackPeer;
using namespace std::chrono_literals;

namespace {

// Runs the real session against a peer in the same process. The tests work on the globals
// g_MainApp and g_PlayerInfo, so what they change there is saved first and put back in TearDown.
class SessionPump : public eng::test::HeadlessFixture {
 protected:
  SocketMng& mng = g_MainApp.m_SocketMng;
  SceneMng& scenes = g_MainApp.m_SceneMng;
  LoopbackPeer peer;
  // Must stay declared after peer: members are initialised in declaration order, and this one
  // reads the peer's port.
  lwtest::ScopedLoopbackServer server{peer.Port()};
  std::unique_ptr<PlayerInfo> savedPlayer = std::make_unique<PlayerInfo>(g_PlayerInfo);
  std::map<std::string, std::string> savedTexts = scenes.m_ReadXml.m_mapText;

  void SetUp() override {
    // setSettings hands back the previous store, which TearDown needs. The in-memory one keeps
    // values such as RequestTimeout from reaching later tests.
    savedSettings = eng::Services::setSettings(std::make_shared<eng::MemorySettings>());
    engine.runScene();
    // Every key shows as "T:key", so a test can see which text was chosen.
    for (const char* key : {"tip_server_no", "tip_server_del", "tip_socket_no", "tip_acount_no", "tip_pass_error",
                            "tip_acount_enter", "tip_server_error", "tip_name_error", "tip_get_pass",
                            "tip_login_jy_error", "tip_server_full", "tip_addbagnub_nogold", "tip_libao_id_error",
                            "tip_libao_bag_full", "attack_you_attack", "attack_by_player_no_damage",
                            "attack_build", "attack_damage", "text_sleep_tl_add", "text_sleep_tl_add_nub",
                            "chat_xitong", "text_mag_info", "tip_tili_no"}) {
      scenes.m_ReadXml.m_mapText[key] = std::string("T:") + key;
    }
    // The tests count on the state this leaves, for example HP 0 and a first chat line of type -1.
    g_PlayerInfo.Build();
  }

  void TearDown() override {
    // The session is released while the engine is still up, since the release takes TickEx off the
    // director's scheduler.
    mng.ReleaseEx();
    scenes.m_bBackLanding = false;
    scenes.m_nLinkState = 0;
    // Shut down before the texts, the player and the settings go back, so that no screen runs on
    // half-restored state.
    engine.shutdown();
    scenes.m_ReadXml.m_mapText = savedTexts;
    g_PlayerInfo = *savedPlayer;
    eng::Services::setSettings(savedSettings);
  }
  std::shared_ptr<eng::Settings> savedSettings;

  // Logs in with the device identifier, as the landing screen does.
  void Open() {
    ASSERT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
    // Taking the login off the peer here means that a later NextBody returns the request under
    // test.
    ASSERT_TRUE(peer.NextBody());
  }

  // Logs in as a player whose role exists: the enter-game screen shows.
  void LogOn() {
    Open();
    Deliver(Body(MSG_STOC_UserLogOn_Result).I(1).b);
    // This state decides what an idle loss does: with it the player goes back to the landing
    // screen, without it they stay where they are.
    ASSERT_TRUE(mng.IsLogOn());
  }

  // Sends the bodies in one write and runs frames until the session has
  // handled all of them (its receive queue reached and then emptied).
  void Deliver(const std::vector<Bytes>& bodies) {
    ASSERT_TRUE(peer.SendBodies(bodies));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    // No frame runs during this wait, so the pump cannot drain the queue while it fills. The exact
    // count checked next also requires the queue to have been empty at the start.
    while (mng.GetRecvQueueNub() < static_cast<int>(bodies.size()) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(2ms);
    ASSERT_EQ(mng.GetRecvQueueNub(), static_cast<int>(bodies.size()));
    // One pump period. The queue must be empty after it, however many bodies were sent.
    engine.stepSeconds(0.1f);
    EXPECT_EQ(mng.GetRecvQueueNub(), 0);
    engine.step();  // scene changes land at the start of the next frame
  }
  void Deliver(const Bytes& body) { Deliver(std::vector<Bytes>{body}); }

  // Waits for the network side to notice the loss without running a frame. On return the session
  // has not reacted yet, so a test can step the pump and watch what it does.
  bool WaitLost() {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (mng.IsConnect() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
    return !mng.IsConnect();
  }

  // No tip and a tip without a label both read as an empty string, which the tests use for
  // "nothing shown".
  std::string TipText() {
    TipWnd* tip = scenes.m_pTipWnd;
    return tip && tip->m_pTextLabel ? tip->m_pTextLabel->getString() : "";
  }
  // -100 stands for no tip, because 0 is a type that real tips have.
  int TipType() {
    TipWnd* tip = scenes.m_pTipWnd;
    return tip ? tip->getType() : -100;
  }
  // Needed between checks in one test: otherwise TipText could still return the previous tip and
  // hide that a message showed none.
  void CloseTip() {
    scenes.onHideTipWnd();
    engine.step();
  }
};

}  // namespace

TEST_F(SessionPump, LoginBuildsThePumpAndReleaseStopsIt) {
  EXPECT_FALSE(mng.IsBuild());
  Open();
  EXPECT_TRUE(mng.IsBuild());
  EXPECT_TRUE(mng.IsRunTick());
  EXPECT_TRUE(engine.director()->getScheduler()->isScheduled(&mng, &SocketMng::TickEx));
  // Login goes out on the open connection; the session is neither rebuilt nor refused.
  EXPECT_EQ(mng.Msg_CTOS_UserLogOn(1, 1, "a", "b"), 1) << "a second login reuses the session";
  mng.ReleaseEx();
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_FALSE(engine.director()->getScheduler()->isScheduled(&mng, &SocketMng::TickEx));
  EXPECT_TRUE(peer.ClientClosed());
}

TEST_F(SessionPump, MessagesBetweenPumpsAreHandledInOnePumpInOrder) {
  Open();
  // Gold comes twice, 700 and then 900, with another message between them. Handling them in
  // reverse would leave 700.
  Deliver({Body(MSG_STOC_Player_Gold).I(0).I(700).b, Body(MSG_STOC_Player_HP).I(55).b,
           Body(MSG_STOC_Player_Gold).I(0).I(900).b, Body(MSG_STOC_Kill_Nub).I(12).b});
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 900u) << "the later gold wins";
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nHP, 55);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nKillNub, 12u);
}

TEST_F(SessionPump, NothingIsHandledBeforeThePumpRuns) {
  Open();
  ASSERT_TRUE(peer.SendBody(Body(MSG_STOC_Player_HP).I(77).b));
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (mng.GetRecvQueueNub() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
  engine.step();  // 1/60 s: the 0.1 s pump is not due yet
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nHP, 0);
  engine.stepSeconds(0.1f);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nHP, 77);
}

TEST_F(SessionPump, UnknownAndShortMessagesShowTheWrongIdTip) {
  Open();
  // The loading layer is put up so the test can see that an unknown message also takes it down,
  // and the player is not left waiting.
  scenes.onShowLoading();
  Deliver(Body(920999).I(1).b);
  EXPECT_EQ(TipText(), "OnReceiveMessage but dwMsgID is wrong MsgID[920999]");
  EXPECT_EQ(TipType(), 0);
  EXPECT_EQ(scenes.m_pLoadingLayer.get(), nullptr);
  CloseTip();
  // Two bytes cannot hold the four-byte ID, so the message is reported with ID 0 instead of a
  // partly read number.
  Deliver(Bytes{0x01, 0x02});
  EXPECT_EQ(TipText(), "OnReceiveMessage but dwMsgID is wrong MsgID[0]");
  EXPECT_TRUE(mng.IsConnect()) << "the session carries on";
}

TEST_F(SessionPump, LoginResults) {
  struct Case {
    int result;
    std::string tip;       // expected tip text, empty for none
    bool enterGame, newRole;
  };
  // 1 and 2 both open the enter-game screen, -4 opens role creation, and -1, -2, -3 and 0 each
  // have their own tip. -5 shows nothing, yet the loading layer still has to go.
  const Case cases[] = {{1, "", true, false},           {2, "", true, false},
                        {-4, "", false, true},          {-1, "T:tip_acount_no", false, false},
                        {-2, "T:tip_pass_error", false, false}, {-3, "T:tip_acount_enter", false, false},
                        {0, "T:tip_server_error", false, false}, {-5, "", false, false}};
  Open();
  for (const Case& c : cases) {
    // An empty scene makes the previous case's screen leave. Without it the enter-game pointer set
    // by result 2 would still be there when -4 is checked.
    engine.runScene();
    scenes.onShowLoading();
    Deliver(Body(MSG_STOC_UserLogOn_Result).I(c.result).b);
    EXPECT_EQ(scenes.m_pLoadingLayer.get(), nullptr) << c.result;
    EXPECT_EQ(TipText(), c.tip) << c.result;
    EXPECT_EQ(scenes.m_pEnterGameScene != nullptr, c.enterGame) << c.result;
    EXPECT_EQ(scenes.m_pRegRoleScene != nullptr, c.newRole) << c.result;
    CloseTip();
  }
  // Already on the enter-game screen: a second success changes nothing.
  engine.runScene();
  Deliver(Body(MSG_STOC_UserLogOn_Result).I(1).b);
  // The scene pointer is compared, so a rebuilt screen of the same kind would fail too.
  auto* shown = engine.runningScene();
  Deliver(Body(MSG_STOC_UserLogOn_Result).I(1).b);
  EXPECT_EQ(engine.runningScene(), shown);
}

TEST_F(SessionPump, RoleCreationAndPasswordRecoveryResults) {
  Open();
  // A positive result, here 3, opens the story screen; -1 is answered with the name tip.
  Deliver(Body(MSG_STOC_Player_Create_Result).I(3).b);
  EXPECT_NE(scenes.m_pStoryScene, nullptr);
  engine.runScene();
  Deliver(Body(MSG_STOC_Player_Create_Result).I(-1).b);
  EXPECT_EQ(TipText(), "T:tip_name_error");
  CloseTip();

  // Zeroed first, so that a value other than zero further down can come only from the accepted
  // recovery.
  scenes.m_PassTime = {};
  Deliver(Body(MSG_STOC_Get_Pass_Result).I(0).b);
  EXPECT_EQ(TipText(), "T:tip_acount_no");
  EXPECT_EQ(scenes.m_PassTime.tv_sec, 0) << "a refused recovery does not start the wait";
  CloseTip();
  Deliver(Body(MSG_STOC_Get_Pass_Result).I(1).b);
  EXPECT_EQ(TipText(), "T:tip_get_pass");
  EXPECT_NE(scenes.m_PassTime.tv_sec, 0);
  CloseTip();

  // The code is appended to the text as it is, so -7 ends up as the suffix of the tip.
  Deliver(Body(MSG_STOC_Login_JY_Error).I(-7).b);
  EXPECT_EQ(TipText(), "T:tip_login_jy_error-7");
  CloseTip();
  // 1 is success and stays silent; 0 means that the server is full.
  Deliver(Body(MSG_STOC_AddGameConnect_Result).I(1).b);
  EXPECT_EQ(TipText(), "");
  Deliver(Body(MSG_STOC_AddGameConnect_Result).I(0).b);
  EXPECT_EQ(TipText(), "T:tip_server_full");
}

TEST_F(SessionPump, EnteringTheWorldOpensTheMainOrTheDeathScreen) {
  Open();
  // The state is read when the enter-game message is handled, so it is set beforehand: 1 leads to
  // the death screen and 0 to the main screen.
  g_PlayerInfo.m_Attr.m_nState = 1;
  Deliver(Body(MSG_STOC_Player_EnterGame).b);
  EXPECT_NE(scenes.m_pDeadScene, nullptr);
  EXPECT_EQ(scenes.m_pMainScene, nullptr);
  engine.runScene();
  g_PlayerInfo.m_Attr.m_nState = 0;
  Deliver(Body(MSG_STOC_Player_EnterGame).b);
  EXPECT_NE(scenes.m_pMainScene, nullptr);
}

TEST_F(SessionPump, PlayerRecordArrivesThroughThePump) {
  Open();
  Body info(MSG_STOC_Player_Info);
  // The name field is 32 bytes wide: 3 letters and 29 zeros. With fewer, the integers behind it
  // would shift and 450 would not land in the gold. The body ends after 44 bytes behind the ID, so
  // the level lies past its end.
  info.I(31).T(std::string("Ren") + std::string(29, '\0')).I(0).I(450);
  Deliver(info.b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nRoleID, 31u);
  EXPECT_STREQ(g_PlayerInfo.m_Attr.m_szRoleName, "Ren");
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 450u);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nLV, 0) << "a short record reads zeros";
}

TEST_F(SessionPump, LosingTheConnectionOffTheLandingScreenGoesBackThere) {
  LogOn();
  // Marker values: both must read -1 after the loss, which shows that the player's bag state was
  // reset and not just the connection.
  g_PlayerInfo.m_nDelBagIndex = 5;
  g_PlayerInfo.m_BagInfo.m_BagItem[0].m_nItemID = 9;
  peer.CloseClient();
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_EQ(scenes.m_nLinkState, -1);
  EXPECT_EQ(g_PlayerInfo.m_nDelBagIndex, -1);
  EXPECT_EQ(g_PlayerInfo.m_BagInfo.m_BagItem[0].m_nItemID, -1);
  // The pump only requests the landing scene; the director swaps it in at the start of this next
  // frame.
  engine.step();
  EXPECT_NE(scenes.m_pLandingScene, nullptr);
  EXPECT_EQ(TipText(), "T:tip_server_del") << "the landing screen tells why";
  EXPECT_FALSE(scenes.m_bBackLanding);
  EXPECT_FALSE(engine.director()->getScheduler()->isScheduled(&mng, &SocketMng::TickEx));
}

TEST_F(SessionPump, LosingTheConnectionOnTheLandingScreenShowsTheTipThere) {
  engine.runScene(LandingScene::scene());
  ASSERT_NE(scenes.m_pLandingScene, nullptr);
  auto* landing = engine.runningScene();
  Open();
  // The open loading layer is what makes this loss worth a notice. Before logon, with nothing
  // pending, the same loss shows no tip.
  scenes.onShowLoading();
  peer.CloseClient();
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  engine.step();
  EXPECT_EQ(engine.runningScene(), landing);
  EXPECT_EQ(TipText(), "T:tip_server_del");
  EXPECT_EQ(TipType(), 7);
  EXPECT_EQ(scenes.m_pLoadingLayer.get(), nullptr);
  EXPECT_FALSE(scenes.m_bBackLanding);
  CloseTip();
  // With the link state back at 0, the landing screen's own tip call picks the socket text instead
  // of the lost-connection text.
  scenes.m_nLinkState = 0;
  scenes.m_pLandingScene->onShowTipWnd();
  EXPECT_EQ(TipText(), "T:tip_socket_no");
}

TEST_F(SessionPump, WhatArrivedBeforeTheLossIsHandledFirst) {
  // The server's last answer and its close come together: the answer is
  // handled, then the loss.
  engine.runScene(LandingScene::scene());
  Open();
  scenes.onShowLoading();
  // Two answers, so that the gold proves the earlier one was handled as well as the last. Both are
  // in the socket before the close, and WaitLost returns before the pump has run.
  ASSERT_TRUE(peer.SendBodies({Body(MSG_STOC_Player_Gold).I(0).I(5000).b, Body(MSG_STOC_UserLogOn_Result).I(-2).b}));
  peer.CloseClient();
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 5000u);
  EXPECT_EQ(TipText(), "T:tip_pass_error") << "the answer, not the loss";
  EXPECT_FALSE(mng.IsBuild());
  CloseTip();
  // Nothing of it comes back on the next session.
  LoopbackPeer again;
  lwtest::ScopedLoopbackServer there(again.Port());
  // Cleared so that a gold message left over from the old session would show up as 5000 again.
  g_PlayerInfo.m_Attr.m_nGold = 0;
  ASSERT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
  ASSERT_TRUE(again.NextBody());
  // Two pump periods, enough for leftovers in the receive queue to be handled if there were any.
  engine.stepSeconds(0.2f);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 0u);
  EXPECT_EQ(TipText(), "");
}

TEST_F(SessionPump, AnswersStillInTheSocketWhenASendFailsAreHandledBeforeTheLoss) {
  // More answers than the receive thread reads in a few turns, then the
  // server aborts the connection; the client's next request fails to send
  // while most of the answers still wait in the socket.
  engine.runScene(LandingScene::scene());
  Open();
  constexpr int kAnswers = 40;
  std::vector<Bytes> answers;
  // Each answer fills its own bag slot, so every one of them shows.
  for (int i = 0; i < kAnswers; ++i) {
    // Slot i gets count i + 1, from 1 in slot 0 to 40 in slot 39. A lost or misplaced answer
    // therefore shows in its own slot.
    Bytes body = Body(MSG_STOC_Item_Set).I(i).I(10302).I(i + 1).I(-1).b;
    body.resize(900);  // the handler reads its fields; the rest fills the frame
    answers.push_back(body);
  }
  answers.push_back(Body(MSG_STOC_UserLogOn_Result).I(-2).b);
  // 40 bodies of 900 bytes make 36,000 bytes before the frame headers, far more than one frame's
  // worth to read.
  ASSERT_TRUE(peer.SendBodies(answers));
  peer.ResetClient();
  mng.Msg_CTOS_Player_Info();  // not sent at all if the loss was already seen: the same for the answers
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  for (int i = 0; i < kAnswers; ++i)
    EXPECT_EQ(g_PlayerInfo.m_BagInfo.m_BagItem[static_cast<size_t>(i)].m_nCount, i + 1) << "every answer handled: " << i;
  EXPECT_EQ(TipText(), "T:tip_pass_error") << "the last answer too";
  EXPECT_FALSE(mng.IsBuild()) << "then the loss";
}

TEST_F(SessionPump, BeforeLogOnAnIdleLossLeavesThePlayerWhereTheyAre) {
  engine.runScene(LandingScene::scene());
  auto* landing = engine.runningScene();
  // Open stops after the login request: no result has come and no loading layer is up, so the loss
  // counts as idle.
  Open();
  peer.CloseClient();
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  engine.step();
  EXPECT_FALSE(mng.IsBuild()) << "the session ends";
  EXPECT_EQ(engine.runningScene(), landing);
  EXPECT_EQ(TipText(), "") << "no notice: nothing was pending";
  // The next account request connects again.
  LoopbackPeer again;
  lwtest::ScopedLoopbackServer there(again.Port());
  // The loss ended the old session, so this login has to dial again; it reaches the new peer
  // because the scoped server now points there.
  ASSERT_EQ(mng.Msg_CTOS_UserLogOn(1, 1, "a", "b"), 1);
  ASSERT_TRUE(again.NextBody());
  EXPECT_TRUE(mng.IsBuild());
}

TEST_F(SessionPump, OnceLoggedOnAnIdleLossGoesBackToLanding) {
  // The one difference in setup from the idle loss before logon. It turns a silent end into a
  // return to the landing screen with a tip.
  LogOn();
  ASSERT_NE(scenes.m_pEnterGameScene, nullptr);
  peer.CloseClient();
  ASSERT_TRUE(WaitLost());
  engine.stepSeconds(0.1f);
  engine.step();
  EXPECT_NE(scenes.m_pLandingScene, nullptr);
  EXPECT_EQ(TipText(), "T:tip_server_del");
  EXPECT_FALSE(mng.IsLogOn());
}

TEST_F(SessionPump, AnUnansweredRequestEndsTheSessionAtItsDeadline) {
  // In seconds. The steps below bracket it: 2.5 s is still within the limit, and another 1.0 s
  // makes 3.5 s and passes it.
  eng::Services::settings().setInt("RequestTimeout", 3);
  LogOn();
  engine.runScene();  // off the enter-game screen, whose wait has a deadline of its own
  scenes.onShowLoading();
  ASSERT_EQ(mng.Msg_CTOS_Player_Info(), 1);
  ASSERT_TRUE(peer.NextBody());
  engine.stepSeconds(2.5f);
  EXPECT_TRUE(mng.IsBuild()) << "still waiting before the deadline";
  EXPECT_NE(scenes.m_pLoadingLayer.get(), nullptr);
  engine.stepSeconds(1.0f);
  engine.step();
  EXPECT_FALSE(mng.IsBuild());
  EXPECT_TRUE(peer.ClientClosed());
  EXPECT_NE(scenes.m_pLandingScene, nullptr);
  EXPECT_EQ(TipText(), "T:tip_server_del");
  EXPECT_EQ(TipType(), 7);
  EXPECT_EQ(scenes.m_pLoadingLayer.get(), nullptr);
  // 0 is not taken as "no limit" or "at once": the getter falls back to 20 seconds.
  eng::Services::settings().setInt("RequestTimeout", 0);
  EXPECT_EQ(SocketMng::GetRequestTimeout(), 20.0f) << "not positive: the default";
}

TEST_F(SessionPump, AnswersInTimeStopTheDeadline) {
  eng::Services::settings().setInt("RequestTimeout", 3);
  LogOn();
  engine.runScene();  // off the enter-game screen, whose wait has a deadline of its own
  scenes.onShowLoading();
  engine.stepSeconds(2.0f);
  Deliver(Body(MSG_STOC_Player_Gold).I(0).I(10).b);
  scenes.onHideLoading();
  // More than 4 s have passed since the layer was shown, beyond the 3 s limit. The session
  // survives because hiding the layer ended its deadline.
  engine.stepSeconds(2.0f);
  EXPECT_TRUE(mng.IsBuild()) << "the hidden layer's deadline went with it";
}

TEST_F(SessionPump, ALogOnDialsTheChosenServerEntry) {
  // Two entries on two peers; the chosen one (index 1) is dialled, and a
  // change of choice ends a session open to the other.
  LoopbackPeer second;
  auto& list = g_MainApp.m_LibMngData.m_ServerListDataLib;
  list.m_nServerCount = 2;
  SServerList& entry = list.m_ServerList[1];
  entry.Clear();
  std::snprintf(entry.m_szIP, sizeof entry.m_szIP, "127.0.0.1");
  std::snprintf(entry.m_szName, sizeof entry.m_szName, "second");
  entry.m_nPort = second.Port();
  scenes.m_nSelServer = 1;
  ASSERT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
  std::optional<Bytes> body = second.NextBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(lwtest::Body(MSG_CTOS_MacAddr_UserLogOn).I(4).T("abcd").b, *body);
  // The peer is listening, so even a connection that sent nothing would be accepted within this
  // wait.
  EXPECT_FALSE(peer.Accept(50ms)) << "entry 0 is never dialled";

  // A login normally reuses an open session. With another entry chosen it must close that session
  // first, or the account data would go to the old server.
  scenes.m_nSelServer = 0;
  ASSERT_EQ(mng.Msg_CTOS_MacAddr_UserLogOn(4, "abcd"), 1);
  EXPECT_TRUE(second.ClientClosed()) << "the old connection ends";
  ASSERT_TRUE(peer.NextBody()) << "the login goes to the newly chosen server";
}

TEST_F(SessionPump, UnreachableServerShowsItsTip) {
  int port;
  {
    // The peer takes a port and frees it at the end of the block, so the connect below finds
    // nobody listening and is refused.
    LoopbackPeer gone;
    port = gone.Port();
  }
  lwtest::ScopedLoopbackServer nowhere(static_cast<uint16_t>(port));
  scenes.onShowLoading();
  EXPECT_EQ(mng.Msg_CTOS_UserLogOn(1, 1, "a", "b"), -1);
  EXPECT_EQ(TipText(), "T:tip_server_no");
  EXPECT_EQ(TipType(), 10);
  EXPECT_EQ(scenes.m_pLoadingLayer.get(), nullptr);
  EXPECT_FALSE(mng.IsBuild());
}

TEST_F(SessionPump, WorldEventsWriteTheLog) {
  Open();
  // Start value for the differences: 50 to 40 is a loss and writes nothing, while 40 to 45 is a
  // gain of 5 and writes the first chat line.
  g_PlayerInfo.m_Attr.m_nTiLi = 50;
  Deliver(Body(MSG_STOC_Player_TiLi).I(40).I(100).b);
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nType, -1) << "falling stamina adds no line";
  Deliver(Body(MSG_STOC_Player_TiLi).I(45).I(100).b);
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[0].m_szText, "T:text_sleep_tl_add 5 T:text_sleep_tl_add_nub");
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nTiLi, 45);

  // Damage 0, remaining HP 90, then the name's length and the name. Zero damage selects the
  // no-damage text in place of a number.
  Deliver(Body(MSG_STOC_Attack_By_Player).I(0).I(90).I(3).T("Kai").b);
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[1].m_szText, "KaiT:attack_you_attackT:attack_by_player_no_damage");
  EXPECT_EQ(g_PlayerInfo.m_ChatText[1].m_nKind, 1);
  // The announced length is 40, but only the first 32 bytes may reach the line. The x bytes make a
  // longer copy visible.
  const std::string name40 = std::string(32, 'N') + std::string(8, 'x');
  Deliver(Body(MSG_STOC_Attack_By_Player).I(12).I(78).I(40).T(name40).b);
  const std::string line = g_PlayerInfo.m_ChatText[2].m_szText;
  EXPECT_EQ(line.substr(0, 33), std::string(32, 'N') + "T") << "only 32 bytes of the name";
  EXPECT_EQ(line.find('x'), std::string::npos);
  EXPECT_LE(line.size(), 63u);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nHP, 78);

  Deliver(Body(MSG_STOC_Msg_Info).I(3).I(4711).b);
  // Index 3, because the stamina gain and the two attacks took one line each before it.
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[3].m_szText, "[T:chat_xitong]:<>T:text_mag_info");
  EXPECT_EQ(g_PlayerInfo.m_ChatText[3].m_nType, 3);
  EXPECT_EQ(g_PlayerInfo.m_ChatText[3].m_nKind, 10);
}

TEST_F(SessionPump, ShopAndBagRefusals) {
  Open();
  Deliver(Body(MSG_STOC_Bag_AddNub).I(-1).b);
  EXPECT_EQ(TipText(), "T:tip_addbagnub_nogold");
  EXPECT_EQ(TipType(), 21);
  CloseTip();
  Deliver(Body(MSG_STOC_Bag_AddNub).I(1).b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nBagAddNub, 1);
  CloseTip();
  // A negative and a positive code lead to the same text, so the refusal does not depend on the
  // sign.
  for (const int code : {-2, 7}) {
    Deliver(Body(MSG_STOC_Libao_Error).I(code).b);
    EXPECT_EQ(TipText(), "T:tip_libao_id_error") << code;
    CloseTip();
  }
  // Only the second number differs between these two messages: with 1 the gold stays at 0, with 2
  // it becomes 1.
  Deliver(Body(MSG_STOC_WX_Add_Gold).I(1).I(1).b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nWXGold, 0);
  Deliver(Body(MSG_STOC_WX_Add_Gold).I(1).I(2).b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nWXGold, 1);
}

TEST_F(SessionPump, ServerNumbersAtTheirLimitsDoNotOverflow) {
  Open();
  // From -2,000,000,000 to 2,000,000,000 is a gain of 4,000,000,000, which does not fit 32 bits.
  // The line shows the largest int, 2147483647, instead of a wrapped negative number.
  g_PlayerInfo.m_Attr.m_nTiLi = -2000000000;
  Deliver(Body(MSG_STOC_Player_TiLi).I(2000000000).I(100).b);
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[0].m_szText, "T:text_sleep_tl_add 2147483647 T:text_sleep_tl_add_nub");
  // One more would overflow, so the counter has to stay at its limit.
  g_PlayerInfo.m_Attr.m_nBagAddNub = INT32_MAX;
  Deliver(Body(MSG_STOC_Bag_AddNub).I(1).b);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nBagAddNub, INT32_MAX);
  g_PlayerInfo.m_Attr.m_nReviveCount = INT32_MAX;
  g_PlayerInfo.m_Attr.m_nGold = 0;
  g_PlayerInfo.SetRevive();
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nGold, 0u) << "the local charge stops at no gold";
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nReviveCount, INT32_MAX);
}

TEST_F(SessionPump, TheAssertionBoxNamesThisSourceTree) {
  auto box = std::make_shared<eng::RecordingMessageBox>();
  auto savedBox = eng::Services::setMessageBox(box);
  Open();
  Deliver(Body(MSG_STOC_Drop_Item_Pick_Result).I(1).b);  // no pick-up screen to take it
  // Put back before the checks: a failing ASSERT leaves the test at once, and the recording box
  // would then stay installed for later tests.
  eng::Services::setMessageBox(savedBox);
  ASSERT_EQ(box->shown().size(), 1u);
  EXPECT_EQ(box->shown()[0].title, "Assert error");
  // The whole text is compared, including the function name and the line number, so a change to
  // any part of it fails here.
  EXPECT_EQ(box->shown()[0].text, "session/GameTrans function:Msg_STOC_Drop_Item_Pick_Result line:211");
}
