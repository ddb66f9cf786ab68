// The main screen and its role panel: what they show of the role, the ten
// buttons with the dead check, sleeping, the doctor wait, the back key and
// logging out, the music switch, the announcements rule, and the redraws the
// server's messages cause.
#include "tests/screens/MainScreenFixture.h"

#include <algorithm>

#include "engine/Menu.h"
#include "engine/Services.h"
#include "screens/entry/LandingScene.h"
#include "screens/game/ReviveScene.h"
#include "screens/game/RoleInfoLayer.h"
#include "screens/game/ServerGGLayer.h"
#include "screens/social/RankingListScene.h"
#include "screens/social/ShopScene.h"
#include "widgets/ChatList.h"
#include "widgets/LoadingLayer.h"
#include "widgets/TipWnd.h"

namespace screentest {
namespace {

// ShowMain opens the screen on the fixture's role, Press taps a button and runs a frame, and the
// tests then compare the panel, the model in g_PlayerInfo and the requests that reached the peer.
// Role state 0 is awake, 1 dead and 2 asleep. A chat slot whose type is -1 is empty.
class MainSceneTest : public GameScreenTest {
 protected:
  // The menu item whose caption shows the text of `key`.
  eng::ImageMenuItem* Button(const char* key) {
    // The search goes by the caption shown at the moment. While the role sleeps or the doctor wait
    // counts down, those two captions differ from their usual text, so tests of these states use
    // the scene's m_pSleepItem and m_pDoctorItem instead. Null means no button shows the text.
    for (auto* item : FindAll<eng::ImageMenuItem>())
      if (eng::Label* caption = UiBuild::CaptionOf(item); caption && caption->getString() == Text(key)) return item;
    return nullptr;
  }
  void Press(eng::Node* item) {
    // A failed assertion here leaves this helper but not the calling test, which goes on with its
    // next line.
    ASSERT_NE(item, nullptr);
    m_Engine.tapNode(item);
    Step();
  }
  // Runs frames until the one-second tick has lowered the doctor wait.
  void NextDoctorTick() {
    // Stops on the frame in which the value changes, so calls in a row count successive ticks. The
    // limit of 70 frames ends the loop when the wait is not running, and the assertion then fails.
    // A tick must lower the value by exactly one.
    const int before = g_PlayerInfo.m_nDoctorTime;
    for (int f = 0; f < 70 && g_PlayerInfo.m_nDoctorTime == before; ++f) Step();
    ASSERT_EQ(g_PlayerInfo.m_nDoctorTime, before - 1);
  }
  static std::string Lower(const eng::Label* label) { return label ? label->getString() : "<none>"; }
  // Where a label's lower-left corner lies in its parent.
  static eng::Vec2 Corner(const eng::Node* n) {
    // Takes the anchor's share of the size off the position: a label 100 wide, anchored at its
    // middle and placed at x 465, has its left edge at 415. Scale is not considered.
    const eng::Size s = n->getContentSize();
    return {n->getPositionX() - n->getAnchorPoint().x * s.width, n->getPositionY() - n->getAnchorPoint().y * s.height};
  }
};

TEST_F(MainSceneTest, RolePanelShowsTheRole) {
  MainScene* main = ShowMain();
  ASSERT_NE(main, nullptr);
  RoleInfoLayer* panel = main->m_pRoleInfoLayer;
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->m_pBK, nullptr);
  EXPECT_EQ(panel->m_pBK->getFrameName(), "zhujiemian.png");
  EXPECT_EQ(WorldOf(panel->m_pBK), eng::Vec2(0, 644));

  // The experience needed at level 3 comes from the game's own table, so the expected text and bar
  // follow the table. It must not be zero, as the bar's scale is divided by it.
  const unsigned long levelExp = g_MainApp.m_LibMngData.m_ExpDataLib.GetExpByLV(3);
  ASSERT_GT(levelExp, 0u);
  struct Case {
    eng::Label* label;
    std::string text;
    float x, y;  // lower-left corner on the panel, or centre x and bottom
    bool centred;
  } cases[] = {
      {panel->m_pKillLabel, Text("text_jisha") + " 7 " + Text("text_ren"), 8, 266, false},
      {panel->m_pLifeTimeLabel, Text("text_shencun") + " 1 " + Text("text_xiaoshi"), 210, 266, false},
      {panel->m_pGoldLabel, "1234", 465, 160, true},
      {panel->m_pNameLabel, "Wanderer", 465, 210, true},
      {panel->m_pLVLabel, "3", 258, 112, true},
      {panel->m_pExpLabel, "30/" + std::to_string(levelExp), 516, 112, true},
      {panel->m_pAttackLabel, "17", 182, 64, true},
      {panel->m_pFanYuLabel, "9", 182, 14, true},
      {panel->m_pHPLabel, "60/120", 495, 60, true},
      {panel->m_pTiLiLabel, "25/100", 495, 10, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.label, nullptr) << c.text;
    EXPECT_EQ(c.label->getString(), c.text);
    EXPECT_EQ(c.label->getParent(), panel->m_pBK) << c.text;
    const eng::Vec2 corner = Corner(c.label);
    // For a centred label half its width is added back to the left edge. The expected x is then
    // the column's middle and does not depend on how wide the text turns out.
    const float x = c.centred ? corner.x + c.label->getContentSize().width / 2 : corner.x;
    EXPECT_FLOAT_EQ(x, c.x) << c.text;
    EXPECT_FLOAT_EQ(corner.y, c.y) << c.text;
  }
  EXPECT_TRUE(panel->m_pHPLabel->hasStroke());
  EXPECT_EQ(panel->m_pHPLabel->getColor(), eng::kBlack);

  // The bars are scaled by current over maximum: 60 of 120 gives 0.5, and 25 of 100 gives 0.25.
  EXPECT_FLOAT_EQ(panel->m_pHPBar->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(panel->m_pTiLiBar->getScaleX(), 0.25f);
  // The 30.0 keeps the division in floating point; with whole numbers, 30 over a larger level
  // value would be 0.
  EXPECT_FLOAT_EQ(panel->m_pExpBar->getScaleX(), static_cast<float>(30.0 / levelExp));
  EXPECT_EQ(panel->m_pTiLiBar->getPosition(), eng::Vec2(338, 18));

  // The portrait: "r_3.PNG" at twice its size, its scaled left edge at 6.
  ASSERT_NE(panel->m_pPicItem, nullptr);
  EXPECT_FLOAT_EQ(panel->m_pPicItem->getScale(), 2);
  // The bounding box takes the scale into account, so its left edge is that of the doubled
  // portrait.
  const eng::Rect box = panel->m_pPicItem->getBoundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 6);
  EXPECT_NE(m_Engine.findSprite("r_3.PNG", panel), nullptr);
  EXPECT_NE(m_Engine.findSprite("jscj_kuang.png", panel), nullptr);
}

TEST_F(MainSceneTest, ButtonsAreaAndLogWindow) {
  // Added before the screen opens: the log has to take over lines that the model already holds,
  // not just those that arrive later.
  g_PlayerInfo.AddChat(2, 0, "an old line");
  MainScene* main = ShowMain();
  ASSERT_NE(main, nullptr);
  EXPECT_NE(m_Engine.findSprite("denglu_beijing.png", main), nullptr);
  struct Case {
    const char* key;
    float x, y;
    const char* frame;
  } cases[] = {
      {"btn_move", 0, 98, "jue_1.png"},     {"btn_equip", 0, -3, "jue_1.png"},   {"btn_search", 161, 97, "jue_1.png"},
      {"btn_doctor", 161, -3, "jue_1.png"}, {"btn_bag", 322, 97, "jue_1.png"},   {"btn_sleep", 322, -3, "jue_1.png"},
      {"btn_league", 483, 196, "jue_1.png"}, {"btn_syn", 483, 97, "jue_1.png"}, {"btn_shop", 483, -3, "jue_1.png"},
      {"btn_chat", 10, 282, "fayan_1.png"},
  };
  for (const Case& c : cases) {
    eng::ImageMenuItem* item = Button(c.key);
    ASSERT_NE(item, nullptr) << c.key;
    // The item's own origin in world coordinates is its lower-left corner, whatever its anchor or
    // parent.
    EXPECT_EQ(item->toWorldSpace({0, 0}), eng::Vec2(c.x, c.y)) << c.key;
    EXPECT_EQ(static_cast<eng::Sprite*>(item->getNormalImage())->getFrameName(), c.frame) << c.key;
    EXPECT_FLOAT_EQ(UiBuild::CaptionOf(item)->getFontSize(), 40) << c.key;
  }
  EXPECT_EQ(main->m_pDoctorLabel->getFontName(), "Helvetica");
  EXPECT_TRUE(UiBuild::CaptionOf(Button("btn_shop"))->hasStroke());
  EXPECT_EQ(static_cast<eng::Sprite*>(main->m_pSleepItem->getDisabledImage())->getFrameName(), "jue_3.png");

  const char* area = g_MainApp.m_LibMngData.m_MapDataLib.GetMapNameByID(2);
  // The name is joined to a string below, which must not be done with a null pointer.
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(main->m_pSceneLabel->getString(),
            Text("desc_area") + area + "(42" + Text("text_ren") + ")");
  const eng::Vec2 corner = Corner(main->m_pSceneLabel);
  EXPECT_FLOAT_EQ(corner.x + main->m_pSceneLabel->getContentSize().width / 2, 226);
  EXPECT_FLOAT_EQ(corner.y, 216);

  ChatList* log = main->m_pChatList;
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->m_nX, 15);
  EXPECT_EQ(log->m_nBottom, 350);
  EXPECT_EQ(log->m_nTop, 610);
  eng::Label* line = log->m_Chat[0].m_pLabel;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getString(), "an old line");
  EXPECT_TRUE(Shown(line));
  // The line's y is the log's bottom, 350, plus the line's own height, so a taller line is placed
  // higher and still starts at the bottom edge.
  EXPECT_EQ(line->getPosition(), eng::Vec2(15, 350.0f + log->m_Chat[0].m_nHeight));
}

TEST_F(MainSceneTest, AreaOutsideTheTableCountsNobody) {
  // For this area id the label still appears, with an empty name and a head count of 0.
  g_PlayerInfo.m_Attr.m_nMapID = 25;
  MainScene* main = ShowMain();
  EXPECT_EQ(main->m_pSceneLabel->getString(), Text("desc_area") + "(0" + Text("text_ren") + ")");
}

TEST_F(MainSceneTest, SleepPressedTwiceSendsOnce) {
  Connect();
  MainScene* main = ShowMain();
  Press(main->m_pSleepItem);
  EXPECT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_State));
  // The first integer of the state request is the new state, here 2 for asleep. The role's state
  // changes in the model at once, without waiting for an answer.
  EXPECT_EQ(RequestInt(0), 2);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 2);
  EXPECT_EQ(main->m_pSleepLabel->getString(), Text("btn_sleep_in"));
  EXPECT_FALSE(main->m_pSleepItem->isEnabled());
  EXPECT_STREQ(g_PlayerInfo.m_ChatText[0].m_szText, Text("text_sleep_begin").c_str());
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nType, 2);
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nKind, 0);
  EXPECT_TRUE(Shown(main->m_pChatList->m_Chat[0].m_pLabel)) << "the line shows in the log at once";

  Press(main->m_pSleepItem);  // disabled now
  main->SetSleepBeign();      // and only from state 0 anyway
  EXPECT_TRUE(NoRequest());
  // The second chat slot is still empty, so the refused attempts did not log another line either.
  EXPECT_EQ(g_PlayerInfo.m_ChatText[1].m_nType, -1);
}

TEST_F(MainSceneTest, SearchWhileSleepingWakesTheRole) {
  Connect();
  MainScene* main = ShowMain();
  Press(main->m_pSleepItem);
  ASSERT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_State));
  Press(Button("btn_search"));
  // The order matters to the checks: the search goes out first, and the request that sets the
  // state back to 0 follows it.
  EXPECT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_Map_Search));
  EXPECT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_State));
  EXPECT_EQ(RequestInt(0), 0);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 0);
  EXPECT_TRUE(main->m_pSleepItem->isEnabled());
  EXPECT_EQ(main->m_pSleepLabel->getString(), Text("btn_sleep"));
  EXPECT_NE(Mng().m_pLoadingLayer.get(), nullptr) << "the search waits for its answer";

  // Awake, a search sends only itself.
  Mng().onHideLoading();
  // The layer from the first search must be gone before the next press, since it takes the
  // touches.
  Step();
  Press(Button("btn_search"));
  EXPECT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_Map_Search));
  // The state is already 0, so no second state request follows the search.
  EXPECT_TRUE(NoRequest());
}

TEST_F(MainSceneTest, DoctorCountsDownThroughSixtyOneTicks) {
  Connect();
  MainScene* main = ShowMain();
  Press(main->m_pDoctorItem);
  EXPECT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_Doctor));
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 60);
  EXPECT_EQ(main->m_pDoctorLabel->getString(), "60");
  EXPECT_FALSE(main->m_pDoctorItem->isEnabled());
  Press(main->m_pDoctorItem);
  EXPECT_TRUE(NoRequest()) << "a disabled doctor button sends nothing";

  NextDoctorTick();
  EXPECT_EQ(main->m_pDoctorLabel->getString(), "59");
  // Together with the tick above this makes sixty, which takes the wait from 60 to 0. At 0 the
  // button still shows the number and stays disabled.
  for (int t = 2; t <= 60; ++t) NextDoctorTick();
  EXPECT_EQ(main->m_pDoctorLabel->getString(), "0");
  EXPECT_FALSE(main->m_pDoctorItem->isEnabled());
  // The wait ends at -1, not at 0: this tick restores the caption and enables the button.
  NextDoctorTick();  // the sixty-first
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, -1);
  EXPECT_EQ(main->m_pDoctorLabel->getString(), Text("btn_doctor"));
  EXPECT_TRUE(main->m_pDoctorItem->isEnabled());
  // Two more seconds would bring further ticks; a countdown that did not stop would go on to -2
  // and below.
  StepFor(2);
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, -1) << "the wait stays ended";
}

TEST_F(MainSceneTest, ReenteringDuringTheDoctorWaitKeepsTheButtonDisabled) {
  // The wait lives in the model and not in the screen, so a newly opened screen finds it running.
  // The button is disabled from the start, but its caption stays the usual one until the first
  // tick writes the number.
  g_PlayerInfo.m_nDoctorTime = 30;
  MainScene* main = ShowMain();
  EXPECT_FALSE(main->m_pDoctorItem->isEnabled());
  EXPECT_EQ(main->m_pDoctorLabel->getString(), Text("btn_doctor"));
  NextDoctorTick();
  EXPECT_EQ(main->m_pDoctorLabel->getString(), "29");
}

TEST_F(MainSceneTest, DeadRoleOpensNothingThatNeedsALivingRole) {
  Connect();
  g_PlayerInfo.m_Attr.m_nState = 1;
  // Buttons that need a living role send a dead one to the revival screen.
  for (const char* key : {"btn_move", "btn_search", "btn_doctor", "btn_sleep", "btn_syn", "btn_chat"}) {
    // Opened anew for each button, because the press before it ended on the revival screen and
    // RunBaseScreen then left that one.
    ShowMain();
    Press(Button(key));
    Step();
    EXPECT_TRUE(NoRequest()) << key;
    EXPECT_EQ(Mng().m_pMainScene, nullptr) << key;
    EXPECT_NE(Mng().m_pReviveScene, nullptr) << key;
    // The search button normally puts up the loading layer. With a dead role no answer will come
    // to hide it, so it must not appear.
    EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr) << key;
    RunBaseScreen();
  }
  ShowMain();
  // None of the six presses may have touched the model: the role is still dead, no doctor wait has
  // begun and no line was logged.
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 1);
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 0);
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nType, -1) << "no sleep line";

  Press(Button("btn_shop"));
  Step();
  EXPECT_NE(Mng().m_pShopScene, nullptr) << "the shop opens for a dead role too";
  EXPECT_EQ(Mng().m_pMainScene, nullptr);

  // So do the bag and the equipment.
  for (const char* key : {"btn_bag", "btn_equip"}) {
    ShowMain();
    Press(Button(key));
    Step();
    EXPECT_EQ(Mng().m_pMainScene, nullptr) << key;
    EXPECT_EQ(Mng().m_pReviveScene, nullptr) << key;
  }
  // The equipment button was the last one pressed, so its screen is the one still open.
  EXPECT_NE(Mng().m_pEquipScene, nullptr);
}

TEST_F(MainSceneTest, DeadRoleStillSeesTheRankings) {
  Connect();
  g_PlayerInfo.m_Attr.m_nState = 1;
  ShowMain();
  Press(Button("btn_league"));
  Step();
  EXPECT_NE(Mng().m_pRankingListScene, nullptr);
  EXPECT_EQ(Mng().m_pMainScene, nullptr);
  // The rankings are open to a dead role, and opening them also sends their request.
  EXPECT_EQ(NextRequest(), MSG_CTOS_Rank) << "the kill list is asked for";
}

TEST_F(MainSceneTest, BackKeyAsksToLogOutAndOKReturnsToLanding) {
  Connect();
  ShowMain();
  // A chat line and a running doctor wait are put into the model so that the reset at the end has
  // something to clear.
  g_PlayerInfo.AddChat(1, 1, "a line");
  g_PlayerInfo.m_nDoctorTime = 20;
  m_Engine.backKey();
  TipWnd* tip = Mng().m_pTipWnd;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getType(), TipWnd::TIP_LOGOUT);
  EXPECT_EQ(tip->m_pTextLabel->getString(), Text("tip_logout"));

  // Cancel only closes.
  tip->onCancal(nullptr);
  Step();
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);
  EXPECT_NE(Mng().m_pMainScene, nullptr);
  EXPECT_TRUE(g_MainApp.m_SocketMng.IsBuild());

  m_Engine.backKey();
  // Set beforehand, so that the check after the log-out proves it is cleared and was not just
  // false all along.
  Mng().m_bBackLanding = true;
  Mng().m_pTipWnd->onOK(nullptr);
  Step();
  EXPECT_TRUE(m_Peer.ClientClosed()) << "the connection is dropped";
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  EXPECT_FALSE(Mng().m_bBackLanding);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  EXPECT_EQ(Mng().m_pMainScene, nullptr);
  EXPECT_EQ(g_PlayerInfo.m_ChatText[0].m_nType, -1) << "the model is reset";
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 0);
}

TEST_F(MainSceneTest, LogOutWhileLandingIsCurrentKeepsSceneAndModel) {
  Connect();
  Director()->replaceScene(LandingScene::scene());
  Step();
  LandingScene* landing = Mng().m_pLandingScene;
  ASSERT_NE(landing, nullptr);
  // A value that a reset would change to 0: finding 20 at the end shows that the model was left
  // alone.
  g_PlayerInfo.m_nDoctorTime = 20;
  Mng().onShowLoading();
  // The window is opened directly with the main screen's log-out callback, as there is no main
  // screen here whose back key could ask.
  Mng().onShowTipWnd(Text("tip_logout").c_str(), TipWnd::TIP_LOGOUT, MainScene::LogOut);
  Mng().m_pTipWnd->onOK(nullptr);
  Step(2);
  EXPECT_TRUE(m_Peer.ClientClosed());
  EXPECT_EQ(Mng().m_pLoadingLayer.get(), nullptr);
  // The same pointer as before: the landing screen was not replaced by a new one.
  EXPECT_EQ(Mng().m_pLandingScene, landing);
  EXPECT_EQ(g_PlayerInfo.m_nDoctorTime, 20) << "the model is not reset";
}

TEST_F(MainSceneTest, MusicSwitchWritesTheSettingAndPlaysOrStops) {
  // Written before the screen opens, since the panel and the music take their first state from it.
  m_pSettings->setInt("music", 0);
  MainScene* main = ShowMain();
  RoleInfoLayer* panel = main->m_pRoleInfoLayer;
  EXPECT_FALSE(m_pMusic->isPlaying()) << "off in the setting: no music";
  ASSERT_NE(panel->m_pMusicItem, nullptr);
  EXPECT_EQ(panel->m_pMusicItem->getPosition(), eng::Vec2(574, 238));
  EXPECT_TRUE(panel->m_pMusicOff->isVisible());
  EXPECT_FALSE(panel->m_pMusicOn->isVisible());
  EXPECT_TRUE(panel->m_pOffMark->isVisible());
  EXPECT_EQ(panel->m_pMusicLabel->getString(), "OFF");
  EXPECT_EQ(panel->m_pMusicLabel->getPosition(), eng::Vec2(490, 273));

  // Taken before the press, so that the comparison shows that the new value was also flushed and
  // not just set.
  const int flushes = m_pSettings->flushCount();
  Press(panel->m_pMusicItem);
  // The default of -1 tells a setting that is missing from one that was written as 0.
  EXPECT_EQ(m_pSettings->getInt("music", -1), 1);
  EXPECT_GT(m_pSettings->flushCount(), flushes);
  EXPECT_TRUE(m_pMusic->isPlaying());
  EXPECT_EQ(m_pMusic->currentFile(), "main.mp3") << "named as every track is: the player resolves it";
  EXPECT_TRUE(m_pMusic->isLooping());
  // The knob moves with the setting: x 574 for off and 466 for on, at the same height.
  EXPECT_EQ(panel->m_pMusicItem->getPosition(), eng::Vec2(466, 238));
  EXPECT_TRUE(panel->m_pMusicOn->isVisible());
  EXPECT_FALSE(panel->m_pOffMark->isVisible());
  EXPECT_EQ(panel->m_pMusicLabel->getString(), "ON");

  Press(panel->m_pMusicItem);
  EXPECT_EQ(m_pSettings->getInt("music", -1), 0);
  EXPECT_FALSE(m_pMusic->isPlaying());
}

TEST_F(MainSceneTest, MusicPlaysWhenTheSettingWasNeverWritten) {
  ShowMain();
  EXPECT_TRUE(m_pMusic->isPlaying());
  EXPECT_EQ(m_pMusic->playCount(), 1);
  // Going to the shop and back opens a second main screen while the track is still playing. The
  // count must stay at 1, or the music would start over at each return.
  Director()->replaceScene(ShopScene::scene());
  Step();
  ShowMain();
  EXPECT_EQ(m_pMusic->playCount(), 1) << "music already playing is not restarted";
}

TEST_F(MainSceneTest, AnnouncementsOncePerLoginAndNotUnderTheTutorial) {
  // Clears the once-per-login mark, without which the announcements would not open.
  g_PlayerInfo.m_bServerGGShown = 0;
  std::snprintf(g_PlayerInfo.m_ServerGG[0][0].m_szText, 256, "hello all");
  ShowMain();
  ServerGGLayer* gg = Mng().m_pServerGGLayer;
  ASSERT_NE(gg, nullptr);
  EXPECT_EQ(gg->getParent(), Running());
  EXPECT_EQ(g_PlayerInfo.m_bServerGGShown, 1);
  m_Engine.backKey();  // the back key closes the announcements first
  EXPECT_EQ(Mng().m_pServerGGLayer, nullptr);
  EXPECT_EQ(FindAll<ServerGGLayer>().size(), 0u);
  // The one key press was used up by the announcements, so it must not have opened the log-out
  // question as well.
  EXPECT_EQ(Mng().m_pTipWnd, nullptr);

  Director()->replaceScene(ShopScene::scene());
  Step();
  ShowMain();
  EXPECT_EQ(Mng().m_pServerGGLayer, nullptr) << "once per login";

  // A new login under the tutorial skips them for that login.
  g_PlayerInfo.m_bServerGGShown = 0;
  g_PlayerInfo.m_Attr.m_nHelpStep = 3;
  Director()->replaceScene(ShopScene::scene());
  Step();
  ShowMain();
  EXPECT_EQ(Mng().m_pServerGGLayer, nullptr);
  // The mark is set although nothing was shown, so the announcements do not turn up later in this
  // login once the tutorial is over.
  EXPECT_EQ(g_PlayerInfo.m_bServerGGShown, 1);
}

TEST_F(MainSceneTest, TheAnnouncementsAreSaid) {
  auto speech = std::make_shared<eng::RecordingSpeech>();
  // Put in place before the screen opens, as the lines are said while it is being shown.
  eng::Services::setSpeech(speech);
  g_PlayerInfo.m_bServerGGShown = 0;
  std::snprintf(g_PlayerInfo.m_ServerGG[0][0].m_szText, 256, "hello all");
  std::snprintf(g_PlayerInfo.m_ServerGG[0][1].m_szText, 256, "the boat leaves at dawn");
  ShowMain();
  ASSERT_NE(Mng().m_pServerGGLayer, nullptr);
  const std::vector<std::string>& said = speech->lines();
  // The title is searched for, as other texts may have been said before it.
  const auto at = std::find(said.begin(), said.end(), std::string(Text("text_server_gg")));
  ASSERT_NE(at, said.end()) << "the title";
  // Makes sure that the two entries after the title exist before they are read: the title and two
  // lines make three.
  ASSERT_GE(said.end() - at, 3);
  EXPECT_EQ(at[1], "hello all");
  EXPECT_EQ(at[2], "the boat leaves at dawn");
}

TEST_F(MainSceneTest, ServerMessagesRedrawThePanel) {
  Connect();
  MainScene* main = ShowMain();
  RoleInfoLayer* panel = main->m_pRoleInfoLayer;
  // Three messages in one delivery. The stamina message carries both value and maximum, so 40 of
  // 80 puts the bar at 0.5; the hit point message carries just the value, and the maximum stays
  // 120.
  Deliver({Body(MSG_STOC_Player_TiLi, {40, 80}), Body(MSG_STOC_Player_HP, {90}),
           Body(MSG_STOC_Kill_Nub, {11})});
  EXPECT_EQ(panel->m_pTiLiLabel->getString(), "40/80");
  EXPECT_FLOAT_EQ(panel->m_pTiLiBar->getScaleX(), 0.5f);
  EXPECT_EQ(panel->m_pHPLabel->getString(), "90/120");
  EXPECT_EQ(panel->m_pKillLabel->getString(), Text("text_jisha") + " 11 " + Text("text_ren"));
  ASSERT_NE(main->m_pChatList->m_Chat[0].m_pLabel, nullptr) << "the stamina gain is logged";
  EXPECT_TRUE(Shown(main->m_pChatList->m_Chat[0].m_pLabel));

  // Another player's attack shows at once.
  lwtest::Bytes attacked = Body(MSG_STOC_Attack_By_Player, {12, 78, 3});
  // The message holds the damage, 12, the hit points left, 78, and the length of the name, 3,
  // followed by the name's bytes without a closing zero.
  attacked.insert(attacked.end(), {'R', 'a', 'x'});
  Deliver(attacked);
  EXPECT_EQ(panel->m_pHPLabel->getString(), "78/120");
  EXPECT_EQ(main->m_pChatList->m_Chat[1].m_pLabel->getString(), "Rax" + Text("attack_you_attack") +
                                                                     Text("attack_build") + "12" +
                                                                     Text("attack_damage"));

  // The first number is what the doctor gave and goes into the log line; the second is the
  // resulting hit points. 120 of 120 fills the bar.
  Deliver(Body(MSG_STOC_Doctor_HP, {30, 120}));
  EXPECT_EQ(panel->m_pHPLabel->getString(), "120/120");
  EXPECT_FLOAT_EQ(panel->m_pHPBar->getScaleX(), 1);
  EXPECT_EQ(main->m_pChatList->m_Chat[2].m_pLabel->getString(),
            Text("text_doctor_begin") + " 30 " + Text("text_doctor_hp_add"));

  // The server wakes a sleeping role: the button comes back, nothing is sent.
  Press(main->m_pSleepItem);
  ASSERT_EQ(NextRequest(), static_cast<uint32_t>(MSG_CTOS_State));
  Deliver(Body(MSG_STOC_State, {0}));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 0);
  EXPECT_TRUE(main->m_pSleepItem->isEnabled());
  EXPECT_EQ(main->m_pSleepLabel->getString(), Text("btn_sleep"));
  // The state came from the server, so sending it back would be an echo. A wake-up by the role's
  // own search, in contrast, does send one.
  EXPECT_TRUE(NoRequest());
  // Not sleeping, a state only gets stored.
  Deliver(Body(MSG_STOC_State, {1}));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nState, 1);
}

TEST_F(MainSceneTest, LongLifeTimeShowsWholeHours) {
  // Above 2147483647, so it would turn negative in a signed 32-bit number. 4000000000 seconds
  // divided by 3600 is 1111111.1 hours, and the fraction is dropped.
  g_PlayerInfo.m_Attr.m_nLifeTime = 4000000000u;
  MainScene* main = ShowMain();
  EXPECT_EQ(main->m_pRoleInfoLayer->m_pLifeTimeLabel->getString(),
            Text("text_shencun") + " 1111111 " + Text("text_xiaoshi"));
}

}  // namespace
}  // namespace screentest
