// The landing screen: its layout, the server overlay with its two-column
// list, the "ServerID" setting, the device login on the wire, the
// lost-connection tip on and off the landing screen, and the back key.
#include "tests/screens/EntryFlowFixture.h"

#include <cstdio>

#include "host/HostBridge.h"
#include "host/MainApp_java.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/ServerListLayer.h"
#include "screens/entry/ServerSelLayer.h"
#include "widgets/HandMenu.h"
#include "widgets/MyMenu.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

// Drives the landing screen by taps and keys on a headless engine, with a loopback peer standing
// in for the game server. The helpers prepare the server table and the device identifier, which a
// case sets before the step that reads them; ShowLanding then opens the screen and OpenOverlay
// taps its way to the server list. Results are read from the manager's screen pointers, the stored
// settings, and the requests that reach the peer. The constant is the message number that the
// login case expects on the wire.
constexpr uint32_t kMacLogin = 920185;

class LandingSceneTest : public EntryScreenTest {
 protected:
  // The bridge is one shared instance, so an identifier registered by one case would still answer
  // in the next. Name and signature must match those used in DeviceId.
  void TearDown() override {
    HostBridge::Instance().Unregister(kHostClassPath, "getIMME", "()Ljava/lang/String;");
    EntryScreenTest::TearDown();
  }

  // The pointer comes from the manager, where the shown screen registers itself. A null one is
  // reported here but does not stop the caller, so cases that depend on it assert again.
  LandingScene* ShowLanding() {
    Show(LandingScene::scene());
    LandingScene* landing = Mng().m_pLandingScene;
    EXPECT_NE(landing, nullptr);
    return landing;
  }
  // `count` servers "S0".., entry 0 the loopback peer.
  void Servers(int count) {
    // Overwrites the first `count` entries in place and leaves later ones as they were, outside
    // the count. All written entries carry the peer's address and port, so a login would reach the
    // peer whichever server is chosen. Call it before ShowLanding, which shows the selected name.
    auto& list = g_MainApp.m_LibMngData.m_ServerListDataLib;
    list.m_nServerCount = count;
    for (int i = 0; i < count; ++i) {
      SServerList& e = list.m_ServerList[static_cast<size_t>(i)];
      std::snprintf(e.m_szIP, sizeof e.m_szIP, "127.0.0.1");
      std::snprintf(e.m_szName, sizeof e.m_szName, "S%d", i);
      e.m_nPort = m_Peer.Port();
    }
  }
  void DeviceId(const std::string& id) {
    // The lambda keeps its own copy of the identifier, because the bridge calls it long after this
    // function has returned.
    HostBridge::Instance().Register(kHostClassPath, "getIMME", "()Ljava/lang/String;",
                                    HostBridge::TextOfNone([id] { return id; }));
  }
  // Returns the buttons in child order, which the layout case finds equal to their tags. The
  // pointers hold only while this overlay is open; after a choice the overlay must be opened and
  // listed anew.
  static std::vector<eng::ImageMenuItem*> ListButtons(ServerSelLayer* overlay) {
    std::vector<eng::ImageMenuItem*> items;
    for (eng::Node* n : overlay->m_pServerListLayer->m_pMenu->getChildren())
      if (auto* item = dynamic_cast<eng::ImageMenuItem*>(n)) items.push_back(item);
    return items;
  }
  // World coordinates, so a tap lands on the node even when it sits inside a moved container such
  // as the scrolled list.
  static eng::Vec2 Centre(const eng::Node* n) { return eng::test::HeadlessEngine::worldCentre(n); }
  // Works only while the landing menu is enabled, that is with no overlay open. Returns null when
  // the tap did not open one.
  ServerSelLayer* OpenOverlay(LandingScene* landing) {
    Tap(Centre(landing->m_pServerBtn));
    return landing->m_pServerSelLayer;
  }
  // The default of -100 is no server index, so a setting that was never written can be told from
  // server 0.
  int ServerId() const { return m_pSettings->getInt("ServerID", -100); }
};

TEST_F(LandingSceneTest, LayoutOfTheLandingScreen) {
  LandingScene* landing = ShowLanding();
  ASSERT_NE(landing, nullptr);
  eng::Sprite* bk = m_Engine.findSprite("dl_dtsbj.png");
  ASSERT_NE(bk, nullptr);
  EXPECT_EQ(bk->getPosition(), eng::Vec2(0, 0));
  EXPECT_FLOAT_EQ(bk->getScale(), 2);

  eng::Label* age = m_Engine.findLabel(T("tip_age"));
  eng::Label* age1 = m_Engine.findLabel(T("tip_age1"));
  ASSERT_TRUE(age && age1);
  EXPECT_EQ(age->getPosition(), eng::Vec2(352, 500));
  // The second part of the line starts where the first ends, so its x follows the measured width
  // of the first text.
  EXPECT_FLOAT_EQ(age1->getPositionX(), 352 + age->getContentSize().width);
  EXPECT_EQ(age1->getColor(), (eng::Color3B{255, 0, 0}));
  eng::Label* title = m_Engine.findLabel(T("tip_game_name"));
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->getFontSize(), 68);
  EXPECT_FLOAT_EQ(title->getPositionY(), 406);
  // The title is placed by its left edge; adding half its width gives the middle of the 640-wide
  // screen.
  EXPECT_FLOAT_EQ(title->getPositionX() + title->getContentSize().width / 2, 320);

  // Three buttons in one menu, centred on x 320 by their bottom edges.
  ASSERT_NE(landing->m_pMenu, nullptr);
  EXPECT_EQ(landing->m_pMenu->getChildrenCount(), 3u);
  eng::Label* account = m_Engine.findLabel(T("acount_enter"));
  ASSERT_NE(account, nullptr);
  // The search finds the caption, and its parent is the button whose position counts.
  EXPECT_FLOAT_EQ(account->getParent()->getPositionY(), 296);
  EXPECT_FLOAT_EQ(landing->m_pServerBtn->getPositionY(), 176);
  EXPECT_FLOAT_EQ(landing->m_pEnterGameBtn->getPositionY(), 63);
  for (eng::Node* b : {account->getParent(), static_cast<eng::Node*>(landing->m_pServerBtn),
                       static_cast<eng::Node*>(landing->m_pEnterGameBtn)})
    EXPECT_FLOAT_EQ(Centre(b).x, 320);
  eng::Label* quick = UiBuild::CaptionOf(landing->m_pEnterGameBtn);
  EXPECT_EQ(quick->getString(), T("btn_mac_enter"));
  EXPECT_TRUE(quick->hasStroke());
  EXPECT_EQ(quick->getColor(), eng::kBlack);
  EXPECT_EQ(quick->getStrokeColor(), eng::kWhite);

  // "ServerID" absent: the first server.
  eng::Label* caption = m_Engine.findLabel(T("btn_sel_server"), landing->m_pServerBtn);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getPosition(), eng::Vec2(76, 20));
  EXPECT_EQ(caption->getColor(), (eng::Color3B{203, 239, 7}));
  // This case does not call Servers, so the name is the one the base fixture gave its single
  // entry.
  EXPECT_EQ(landing->m_pServerName->getString(), "loopback");
  EXPECT_FLOAT_EQ(landing->m_pServerName->getPositionX(), 230);
  EXPECT_EQ(Mng().m_nSelServer, 0);
}

TEST_F(LandingSceneTest, OverlayListsFiveServersInTwoColumns) {
  Servers(5);
  LandingScene* landing = ShowLanding();
  ServerSelLayer* overlay = OpenOverlay(landing);
  ASSERT_NE(overlay, nullptr);
  // With the menu under it disabled, a touch on the overlay cannot also press a landing button.
  EXPECT_FALSE(landing->m_pMenu->isEnabled());
  EXPECT_EQ(overlay->getOpacity(), 130);
  EXPECT_EQ(overlay->m_pPanel->getFrameName(), "fuwuqi_liebiao.png");
  const eng::Vec2 panel = overlay->m_pPanel->getPosition();
  EXPECT_FLOAT_EQ(panel.x + overlay->m_pPanel->getContentSize().width / 2, 320);

  const std::vector<eng::ImageMenuItem*> items = ListButtons(overlay);
  ASSERT_EQ(items.size(), 5u);
  // Even tags stand at x 22 and odd ones at 308, and each pair moves down by 82. Tag 3, for
  // example, is in the second row on the right: 308 and 318 - 82 = 236.
  const eng::Vec2 expect[] = {{22, 318}, {308, 318}, {22, 236}, {308, 236}, {22, 154}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items[static_cast<size_t>(i)]->getTag(), i);
    EXPECT_EQ(items[static_cast<size_t>(i)]->getPosition(), expect[i]) << i;
    EXPECT_EQ(UiBuild::CaptionOf(items[static_cast<size_t>(i)])->getString(), "S" + std::to_string(i));
  }
  // Five servers need three rows, as the odd one takes a row of its own: 3 * 82 = 246.
  EXPECT_EQ(overlay->m_pServerListLayer->GetHeight(), 246);
  ListScrollView* view = overlay->m_pScrollView;
  EXPECT_EQ(view->getPosition(), eng::Vec2(panel.x, panel.y + 124));
  EXPECT_EQ(view->getViewSize(), eng::Size(640, 400));
  EXPECT_EQ(view->getContentSize(), eng::Size(640, 246));
  EXPECT_EQ(view->getDirection(), kScrollViewDirectionVertical);
  EXPECT_EQ(view->getDelegate(), static_cast<ScrollViewDelegate*>(overlay));

  // The last-used server: the first one while "ServerID" is absent.
  ASSERT_NE(overlay->m_pOldMenu, nullptr);
  auto* old = static_cast<eng::ImageMenuItem*>(overlay->m_pOldMenu->getChildren()[0]);
  EXPECT_EQ(old->getPosition(), eng::Vec2(56, 714));
  EXPECT_EQ(UiBuild::CaptionOf(old)->getString(), "S0");
}

TEST_F(LandingSceneTest, ChoosingAServerWritesServerIdOnlyOnAChange) {
  Servers(5);
  LandingScene* landing = ShowLanding();
  ServerSelLayer* overlay = OpenOverlay(landing);
  ASSERT_NE(overlay, nullptr);
  // Counted from here, because showing the screen may already have flushed the settings.
  const int flushes = m_pSettings->flushCount();
  // The tap closes the overlay and destroys it, so neither `overlay` nor its buttons may be used
  // until it is opened again.
  Tap(Centre(ListButtons(overlay)[3]));
  EXPECT_EQ(landing->m_pServerSelLayer, nullptr);
  EXPECT_TRUE(landing->m_pMenu->isEnabled());
  EXPECT_EQ(ServerId(), 3);
  EXPECT_EQ(m_pSettings->flushCount(), flushes + 1);
  EXPECT_EQ(Mng().m_nSelServer, 3);
  EXPECT_EQ(landing->m_pServerName->getString(), "S3");

  // The last-used server is the chosen one; choosing it again writes nothing.
  overlay = OpenOverlay(landing);
  ASSERT_NE(overlay, nullptr);
  auto* old = static_cast<eng::ImageMenuItem*>(overlay->m_pOldMenu->getChildren()[0]);
  EXPECT_EQ(UiBuild::CaptionOf(old)->getString(), "S3");
  Tap(Centre(old));
  EXPECT_EQ(landing->m_pServerSelLayer, nullptr);
  overlay = OpenOverlay(landing);
  Tap(Centre(ListButtons(overlay)[3]));
  EXPECT_EQ(landing->m_pServerSelLayer, nullptr);
  // Still one flush in all: neither the last-used button nor the same entry in the list wrote
  // again.
  EXPECT_EQ(m_pSettings->flushCount(), flushes + 1);

  // A touch on the veil outside every button is absorbed.
  overlay = OpenOverlay(landing);
  Tap({5, 5});
  EXPECT_EQ(landing->m_pServerSelLayer, overlay);
  EXPECT_EQ(ServerId(), 3);
}

TEST_F(LandingSceneTest, ServerIdOutsideTheListFallsBackToTheFirst) {
  Servers(3);
  // With three servers the valid values are 0 to 2.
  m_pSettings->setInt("ServerID", 7);
  LandingScene* landing = ShowLanding();
  EXPECT_EQ(Mng().m_nSelServer, 0);
  EXPECT_EQ(landing->m_pServerName->getString(), "S0");
  ServerSelLayer* overlay = OpenOverlay(landing);
  ASSERT_NE(overlay, nullptr);
  // A stored value that names no server leaves out the last-used button, whereas an absent value
  // shows the first server there.
  EXPECT_EQ(overlay->m_pOldMenu, nullptr);
  EXPECT_EQ(ListButtons(overlay).size(), 3u);
}

TEST_F(LandingSceneTest, ADragThatStartsOnAButtonScrollsAndChoosesNothing) {
  // Twenty servers make ten rows of 82, or 820, well over the view height of 400, so there is
  // something to scroll.
  Servers(20);
  LandingScene* landing = ShowLanding();
  ServerSelLayer* overlay = OpenOverlay(landing);
  ASSERT_NE(overlay, nullptr);
  eng::ImageMenuItem* first = ListButtons(overlay)[0];
  const eng::Vec2 start = Centre(first);
  m_Engine.touchDown(start, 1);
  EXPECT_TRUE(first->isSelected());
  EXPECT_FLOAT_EQ(first->getScale(), 1.2f);
  // The drag is split into two moves of 40, so the list sees a path and not one jump.
  m_Engine.touchMove(start + eng::Vec2(0, 40), 1);
  m_Engine.touchMove(start + eng::Vec2(0, 80), 1);
  m_Engine.touchUp(start + eng::Vec2(0, 80), 1);
  ListScrollView* view = overlay->m_pScrollView;
  // The finger moved 80; the looser bound leaves room for a little of the way being lost before
  // the drag is recognised.
  EXPECT_GT(view->getContentOffset().y, 70);
  EXPECT_FALSE(first->isSelected());
  EXPECT_FLOAT_EQ(first->getScale(), 1.0f);
  EXPECT_EQ(landing->m_pServerSelLayer, overlay);
  EXPECT_EQ(ServerId(), -100);
  // After the release neither flag may remain set, or the next touch would be judged by this one.
  EXPECT_FALSE(overlay->m_TapOrDrag.MenuTook());
  EXPECT_FALSE(overlay->m_TapOrDrag.IsTap());
  EXPECT_TRUE(m_pBox->shown().empty());

  // A press the system cancels leaves the menu free for the next tap.
  StepFor(0.5f);
  // The list has moved, so a fixed index could lie outside the view. The loop takes a right-hand
  // button whose centre is inside the window, both measured in world coordinates; the last match
  // wins.
  eng::ImageMenuItem* second = nullptr;
  const eng::Rect window(view->toWorldSpace({0, 0}), view->getViewSize());
  for (eng::ImageMenuItem* item : ListButtons(overlay))
    if (item->getTag() % 2 == 1 && window.containsPoint(Centre(item))) second = item;
  ASSERT_NE(second, nullptr);
  m_Engine.touchDown(Centre(second), 1);
  EXPECT_TRUE(second->isSelected());
  m_Engine.touchCancel(Centre(second), 1);
  EXPECT_FALSE(second->isSelected());
  // Read before the tap, since the button no longer exists after it.
  const int tag = second->getTag();
  Tap(Centre(second));  // closes the overlay, and the button with it
  EXPECT_EQ(ServerId(), tag);
}

TEST_F(LandingSceneTest, DeviceLoginSendsTheIdentifierAndNeverLogsIt) {
  // The second identifier has 44 characters and is cut to 31, so the request must carry 31 times x
  // and nothing of the tail.
  struct Case {
    std::string id;
    std::string sent;
  } cases[] = {
      {"dev-1234-abcd", "dev-1234-abcd"},
      {std::string(40, 'x') + "tail", std::string(31, 'x')},  // 31 bytes and the zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    DeviceId(c.id);
    LandingScene* landing = ShowLanding();
    // Emptied before the tap, so the search below sees only what this login logged.
    m_Engine.clearLog();
    m_Peer.CloseClient();  // each landing screen's login comes over a new connection
    Tap(Centre(landing->m_pEnterGameBtn));
    EXPECT_TRUE(Loading());
    std::optional<WireReader> req = NextRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->Id(), kMacLogin);
    // The text is preceded by its length, without the terminator: 31 for the long identifier.
    // AtEnd then shows that no zero byte follows.
    const int32_t len = req->Int();
    EXPECT_EQ(len, static_cast<int32_t>(c.sent.size()));
    EXPECT_EQ(req->Text(len), c.sent);
    EXPECT_TRUE(req->AtEnd());
    // Searching for the first eight characters also catches an identifier that was logged in part.
    EXPECT_FALSE(m_Engine.logged(c.sent.substr(0, 8)));
    // No answer comes from the peer, so the loading display is ended by hand, and an empty scene
    // makes the next round start with a new landing screen.
    Mng().onHideLoading();
    Show(eng::Scene::create());
  }
}

TEST_F(LandingSceneTest, AnEmptyIdentifierIsRefusedAndNothingIsSent) {
  DeviceId("");
  LandingScene* landing = ShowLanding();
  // Starts with old content to show that a failed call empties the buffer and does not leave the
  // previous text behind.
  char buffer[8] = "stale";
  EXPECT_EQ(landing->GetDeviceMac(buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(landing->GetDeviceMac(nullptr, 32), 0);
  Tap(Centre(landing->m_pEnterGameBtn));
  EXPECT_EQ(TipText(), T("tip_mac_addr_error"));
  EXPECT_EQ(TipType(), TipWnd::TIP_NOTICE);
  EXPECT_FALSE(Loading());
  // The identifier is checked before connecting, so a refusal leaves no open socket either.
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_TRUE(NothingSent());
}

TEST_F(LandingSceneTest, AnUnreachableServerShowsTipTenWhoseOkOnlyCloses) {
  uint16_t closed = 0;
  {
    // Binds a port and gives it up at the end of the block. The number is copied out first, and a
    // connection to it then finds nobody listening.
    lwtest::LoopbackPeer gone;
    closed = gone.Port();
  }
  lwtest::ScopedLoopbackServer::Point(closed);
  DeviceId("dev-1");
  LandingScene* landing = ShowLanding();
  Tap(Centre(landing->m_pEnterGameBtn));
  EXPECT_EQ(TipText(), T("tip_server_no"));
  EXPECT_EQ(TipType(), TipWnd::TIP_SERVER_NO);
  EXPECT_FALSE(Loading());
  StepFor(0.4f);
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  Tap(Centre(tip->m_pMenu->getChildren()[0]));
  Step(2);
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  // The same pointer as before shows that OK closed the tip without building the screen again.
  EXPECT_EQ(Mng().m_pLandingScene, landing);  // no new landing screen
}

TEST_F(LandingSceneTest, LostConnectionNoticeByReason) {
  LandingScene* landing = ShowLanding();
  struct Case {
    // Zero means one text, and a value on either side of it gives the other.
    int reason;
    const char* key;
  } cases[] = {{0, "tip_socket_no"}, {-1, "tip_server_del"}, {2, "tip_server_del"}};
  for (const Case& c : cases) {
    // The loss is staged by setting the manager's state directly. The flag and the loading display
    // are set anew in each round because the notice clears both, and the checks below would
    // otherwise pass without it having done anything.
    Mng().m_nLinkState = c.reason;
    Mng().m_bBackLanding = true;
    Mng().onShowLoading();
    landing->onShowTipWnd();
    EXPECT_EQ(TipText(), T(c.key)) << c.reason;
    EXPECT_EQ(TipType(), TipWnd::TIP_LINK_LOST);
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(Mng().m_bBackLanding);
  }
}

TEST_F(LandingSceneTest, ConnectionLostWhileTheLandingScreenShows) {
  LandingScene* landing = ShowLanding();
  OpenSession();
  eng::Scene* scene = Running();
  Mng().onShowLoading();
  m_Peer.CloseClient();
  WaitForLoss();
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_EQ(Running(), scene);  // no scene change
  EXPECT_EQ(Mng().m_pLandingScene, landing);
  EXPECT_EQ(TipType(), TipWnd::TIP_LINK_LOST);
  // The reason code picks the text, and this case does not control which code a real close
  // produces, so either is accepted.
  EXPECT_TRUE(TipText() == T("tip_socket_no") || TipText() == T("tip_server_del"));
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(Mng().m_bBackLanding);
}

TEST_F(LandingSceneTest, ConnectionLostElsewhereOpensTheLandingScreenWithTheNotice) {
  ASSERT_EQ(Mng().m_pLandingScene, nullptr);
  OpenSession();
  // The logon answer leads to another screen, so the loss below happens away from the landing
  // screen.
  DeliverResult(MSG_STOC_UserLogOn_Result, 1);
  ASSERT_NE(Mng().m_pEnterGameScene, nullptr);
  m_Peer.CloseClient();
  WaitForLoss();
  LandingScene* landing = Mng().m_pLandingScene;
  ASSERT_NE(landing, nullptr);
  EXPECT_EQ(landing->getParent(), Running());
  EXPECT_EQ(TipType(), TipWnd::TIP_LINK_LOST);
  // The tip must belong to the new scene; attached to the old one it would vanish with the scene
  // change.
  EXPECT_EQ(Mng().m_pTipWnd->getParent(), Running());
  EXPECT_FALSE(Mng().m_bBackLanding);
}

TEST_F(LandingSceneTest, TheAccountButtonOpensTheAccountScreen) {
  ShowLanding();
  Tap(Centre(m_Engine.findLabel(T("acount_enter"))->getParent()));
  // The steps let the scene change finish, so that the old screen is gone and its pointer cleared.
  Step(2);
  EXPECT_NE(Mng().m_pAccountScene, nullptr);
  EXPECT_EQ(Mng().m_pLandingScene, nullptr);
}

TEST_F(LandingSceneTest, BackKeyClosesTheOverlayThenEndsTheProgram) {
  LandingScene* landing = ShowLanding();
  ASSERT_NE(OpenOverlay(landing), nullptr);
  m_Engine.backKey();
  EXPECT_EQ(landing->m_pServerSelLayer, nullptr);
  EXPECT_TRUE(landing->m_pMenu->isEnabled());
  EXPECT_FALSE(Director()->isEnded());
  // The menu key must do nothing here; the program ends only on the back key that follows, once no
  // overlay is left to close.
  m_Engine.menuKey();
  EXPECT_FALSE(Director()->isEnded());
  m_Engine.backKey();
  EXPECT_TRUE(Director()->isEnded());
}

TEST_F(LandingSceneTest, OnADesktopTheBackKeyAsksFirst) {
  Mng().m_bAskBeforeQuit = true;
  ShowLanding();
  m_Engine.backKey();
  EXPECT_FALSE(Director()->isEnded());
  ASSERT_NE(Mng().m_pTipWnd, nullptr);
  EXPECT_EQ(Mng().m_pTipWnd->getType(), TipWnd::TIP_QUIT);
  // Confirming is what ends the program; the handler is called directly, with no sender.
  Mng().m_pTipWnd->onOK(nullptr);
  EXPECT_TRUE(Director()->isEnded());
}

}  // namespace
}  // namespace screentest
