// The enter-game screen: its waiting text, the player-data request on the
// wire as it enters, the music stop as it leaves, and the server's
// enter-game message opening the main or the death screen.
#include "tests/screens/EntryFlowFixture.h"

#include "screens/entry/EnterGameScene.h"
#include "screens/game/DeadScene.h"
#include "screens/game/MainScene.h"

namespace screentest {
namespace {

using EnterGameSceneTest = EntryScreenTest;

// The tests here open the enter-game screen over a session with the test's peer and follow it to
// each of its ends: the player's data arrives, or the deadline passes. This one checks that
// entering the screen is enough to send the request, without a tap.
TEST_F(EnterGameSceneTest, ShowsTheWaitingTextAndAsksForThePlayerData) {
  OpenSession();
  Show(EnterGameScene::scene());
  EnterGameScene* screen = Mng().m_pEnterGameScene;
  ASSERT_NE(screen, nullptr);
  eng::Label* label = m_Engine.findLabel(T("text_entergame"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getFontName(), "Helvetica");
  EXPECT_EQ(label->getFontSize(), 42);
  EXPECT_EQ(WorldOf(label), eng::Vec2(320, 480));
  EXPECT_EQ(label->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));

  std::optional<WireReader> req = NextRequest();
  ASSERT_TRUE(req);
  EXPECT_EQ(req->Id(), MSG_CTOS_Player_Info);
  EXPECT_TRUE(req->AtEnd()) << "the request has no payload";
}

TEST_F(EnterGameSceneTest, AServerThatNeverSendsThePlayerEndsTheSessionAtTheDeadline) {
  // The deadline is set before the session opens. At 3.5 seconds the wait must still hold, and one
  // more second, 4.5 in all, passes the limit of 4 and closes the connection.
  m_pSettings->setInt("RequestTimeout", 4);
  OpenSession();
  DeliverResult(MSG_STOC_UserLogOn_Result, 1);
  ASSERT_NE(Mng().m_pEnterGameScene, nullptr);
  ASSERT_TRUE(NextRequest());
  StepFor(3.5f);
  EXPECT_NE(Mng().m_pEnterGameScene, nullptr) << "still waiting";
  StepFor(1.0f);
  Step(2);
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(TipText(), T("tip_server_del"));
  EXPECT_EQ(TipType(), TipWnd::TIP_LINK_LOST);
}

TEST_F(EnterGameSceneTest, LeavingStopsTheMusicOnlyWhenMusicIsOn) {
  // The track is started anew on each pass, because the first one stops it. With the setting at 0
  // the screen leaves the player alone, so the track plays on.
  for (int music : {1, 0}) {
    SCOPED_TRACE(music);
    m_pSettings->setInt("music", music);
    m_pMusic->play("loading.mp3", true);
    Show(EnterGameScene::scene());
    ASSERT_NE(Mng().m_pEnterGameScene, nullptr);
    EXPECT_TRUE(m_pMusic->isPlaying());
    RunBaseScreen();
    EXPECT_EQ(Mng().m_pEnterGameScene, nullptr);
    EXPECT_EQ(m_pMusic->isPlaying(), music == 0);
  }
}

TEST_F(EnterGameSceneTest, TheEnterGameMessageOpensTheMainOrTheDeathScreen) {
  for (int state : {0, 1}) {
    SCOPED_TRACE(state);
    OpenSession();
    Show(EnterGameScene::scene());
    // The state must be in place before the message arrives, since it decides which screen opens:
    // 0 the main screen, 1 the death screen.
    g_PlayerInfo.m_Attr.m_nState = state;
    DeliverResult(MSG_STOC_Player_EnterGame, 0);
    EXPECT_EQ(Mng().m_pEnterGameScene, nullptr);
    EXPECT_EQ(Mng().m_pMainScene != nullptr, state == 0);
    EXPECT_EQ(Mng().m_pDeadScene != nullptr, state == 1);
    RunBaseScreen();
    // Both ends are closed so that the next pass can open a session of its own.
    g_MainApp.m_SocketMng.ReleaseEx();
    m_Peer.CloseClient();
  }
}

}  // namespace
}  // namespace screentest
