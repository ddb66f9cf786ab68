// The three pop-up layers: the level-up notice from its message, the buff
// panel from the portrait with its ticking time, and the announcement panel;
// their layout, what their veils do with a touch, and how they close.
#include "tests/screens/MainScreenFixture.h"

#include "screens/game/BufferLayer.h"
#include "screens/game/LevelUPLayer.h"
#include "screens/game/RoleInfoLayer.h"
#include "screens/game/ServerGGLayer.h"
#include "widgets/HandMenu.h"

namespace screentest {
namespace {

// Opens each pop-up over a running screen, by a server message, a tap on the portrait or a call to
// Mng(), and then touches it or lets time pass. The base screen's button counts its taps in
// m_nBaseTaps, which shows whether a touch went through the veil or stopped there. The buff panel
// and the announcements are followed through their pointers in Mng(), which turn null on closing,
// while level-up notices are found by searching the scene. Role data such as the buff and the
// announcement lines lives in g_PlayerInfo and is filled in before the layer opens.
class PopUpTest : public GameScreenTest {
 protected:
  // Null covers a missing layer or menu, a child that is not an image item, and any number of
  // buttons other than one. A check for non-null therefore also proves that the layer has a single
  // button.
  static eng::ImageMenuItem* OnlyButton(ModalLayer* layer) {
    if (!layer || !layer->m_pMenu || layer->m_pMenu->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<eng::ImageMenuItem*>(layer->m_pMenu->getChildren()[0]);
  }
  // Runs frames until the one-second tick has lowered the buff time.
  void NextBuffTick() {
    const int before = g_PlayerInfo.m_Attr.m_nBufferTime;
    // Stops on the very frame in which the time changes, so the label can be compared before
    // another tick. The limit of 70 frames keeps a stopped timer from hanging the test.
    for (int f = 0; f < 70 && g_PlayerInfo.m_Attr.m_nBufferTime == before; ++f) Step();
    ASSERT_EQ(g_PlayerInfo.m_Attr.m_nBufferTime, before - 1);
  }
  // Taps the veil far from any button: the base screen's own button.
  void TapBaseButton() { m_Engine.tapNode(m_pBaseItem); }
};

TEST_F(PopUpTest, LevelUpNoticeFromTheServerOutsideTheTutorial) {
  // Only the tests that receive level-up messages need the session, so they connect themselves and
  // the fixture does not.
  Connect();
  Deliver(Body(MSG_STOC_Player_LevelUP, {4}));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nLV, 4);
  // FillRole starts the role with 30 experience, so zero here means that the new level cleared it.
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nExp, 0u);
  auto notices = FindAll<LevelUPLayer>();
  ASSERT_EQ(notices.size(), 1u);
  LevelUPLayer* notice = notices[0];
  EXPECT_EQ(notice->getParent(), Running());
  EXPECT_EQ(notice->getColor(), eng::kBlack);
  EXPECT_EQ(notice->getOpacity(), 130);
  EXPECT_EQ(notice->m_pPanel->getFrameName(), "gonggao.png");
  const eng::Size panel = notice->m_pPanel->getContentSize();
  // The position is the panel's lower left corner: half of what the panel leaves free of the 640
  // by 960 screen goes on each side.
  EXPECT_EQ(notice->m_pPanel->getPosition(), eng::Vec2((640 - panel.width) / 2, (960 - panel.height) / 2));
  eng::Sprite* ribbon = m_Engine.findSprite("shengli.png", notice);
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(WorldOf(ribbon), eng::Vec2(320, 740));
  eng::Label* title = m_Engine.findLabel(Text("text_level_up"), notice);
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->getFontSize(), 48);
  // The six gains form one label, separated by "\r\n" with none after the last, so the whole text
  // has to match.
  const std::string gains = Text("attrib_hp") + ": +20\r\n" + Text("roleinfo_tl") + ": +5\r\n" + Text("attrib_attack") +
                            ": +10\r\n" + Text("attrib_fanyu") + ": +5\r\n" + Text("attrib_hit") + ": +5\r\n" +
                            Text("attrib_miss") + ": +2";
  eng::Label* text = m_Engine.findLabel(gains, notice);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getBoxSize(), eng::Size(468, 400));
  EXPECT_EQ(text->getPosition(), eng::Vec2(100, 540));
  // Anchored at its upper left corner, the text starts at y 540 and grows downwards however many
  // lines it has.
  EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 1));
  eng::ImageMenuItem* ok = OnlyButton(notice);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(ok)->getString(), Text("btn_ok"));
  // The button's lower left corner in world coordinates, 100 points above the lower edge of the
  // panel.
  EXPECT_FLOAT_EQ(ok->toWorldSpace({0, 0}).y, notice->m_pPanel->getPositionY() + 100);

  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 0) << "the veil swallows the touch";
  EXPECT_EQ(FindAll<LevelUPLayer>().size(), 1u) << "and the notice stays";
  m_Engine.tapNode(ok);
  Step();
  EXPECT_EQ(FindAll<LevelUPLayer>().size(), 0u);
  // The same tap that the veil swallowed now counts, so the count of 1 shows both that the veil is
  // gone and that the earlier touch was not passed on late.
  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 1);
}

TEST_F(PopUpTest, ABurstOfLevelsShowsOneNoticeWithTheLatestLevel) {
  Connect();
  // The role starts at level 3 and the first message says 2: the level is taken from the message
  // as it stands, not added up. The 39 messages arrive one by one while the first notice is still
  // open.
  for (int level = 2; level <= 40; ++level) Deliver(Body(MSG_STOC_Player_LevelUP, {level}));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nLV, 40);
  auto notices = FindAll<LevelUPLayer>();
  ASSERT_EQ(notices.size(), 1u);
  ASSERT_NE(OnlyButton(notices[0]), nullptr);
  m_Engine.tapNode(OnlyButton(notices[0]));
  Step();
  EXPECT_TRUE(FindAll<LevelUPLayer>().empty()) << "one OK closes it";
  // Closing must leave room for a new notice; if the first were still taken as open, this level
  // would show nothing.
  Deliver(Body(MSG_STOC_Player_LevelUP, {41}));
  EXPECT_EQ(FindAll<LevelUPLayer>().size(), 1u) << "the next level has its own";
}

TEST_F(PopUpTest, NoLevelUpNoticeDuringTheTutorial) {
  Connect();
  // Any step other than 0 stands for a running tutorial here. It has to be set before the message
  // arrives, since the notice is decided on while the message is handled.
  g_PlayerInfo.m_Attr.m_nHelpStep = 4;
  Deliver(Body(MSG_STOC_Player_LevelUP, {2}));
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nLV, 2);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nExp, 0u);
  EXPECT_EQ(FindAll<LevelUPLayer>().size(), 0u);
  // Shown by the tutorial itself, it takes no touches of its own.
  LevelUPLayer* notice = LevelUPLayer::AddToRunningScene();
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->isTouchEnabled());
  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 1);
}

TEST_F(PopUpTest, PortraitOpensTheBuffPanelWithoutABuff) {
  MainScene* main = ShowMain();
  // FillRole leaves buff ID -1 and time 0, which is the state without a buff.
  m_Engine.tapNode(main->m_pRoleInfoLayer->m_pPicItem);
  BufferLayer* panel = Mng().m_pBufferLayer;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getParent(), Running());
  EXPECT_EQ(panel->m_pPanel->getFrameName(), "denglu_zhaomi.png");
  EXPECT_EQ(panel->m_pPanel->getPosition(), eng::Vec2(20, 260));
  eng::Label* title = m_Engine.findLabel(Text("text_buffer_title"), panel);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getPosition(), eng::Vec2(62, 480));
  eng::Label* none = m_Engine.findLabel(Text("text_buffer_no"), panel);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->getColor(), (eng::Color3B{255, 255, 102}));
  eng::Sprite* band = m_Engine.findSprite("geng_wq.png", panel);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->getOpacity(), 200);
  EXPECT_FLOAT_EQ(band->getScale(), 1.2f);
  ASSERT_NE(panel->m_pBackItem, nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(panel->m_pBackItem)->getString(), Text("btn_back"));
  EXPECT_FLOAT_EQ(panel->m_pBackItem->getPositionY(), 56);

  // Asking again while the panel is open adds no second layer, and the pointer taken above stays
  // in use.
  Mng().onShowBuffer();
  EXPECT_EQ(FindAll<BufferLayer>().size(), 1u) << "one panel at a time";
  // Long enough for a one-second tick to pass, so the missing time line is not just a matter of
  // waiting.
  StepFor(1.5f);
  EXPECT_EQ(panel->m_pTimeLabel, nullptr) << "no time line without a buff";
  m_Engine.tapNode(panel->m_pBackItem);
  // Checked without a further frame: the pointer is already cleared when the tap returns.
  EXPECT_EQ(Mng().m_pBufferLayer, nullptr);
  EXPECT_EQ(FindAll<BufferLayer>().size(), 0u);
  Mng().onHideBuffer();  // nothing shown: nothing happens
}

TEST_F(PopUpTest, BuffPanelShowsTheBuffAndItsTime) {
  const auto& buffs = g_MainApp.m_LibMngData.m_BufferDataLib;
  ASSERT_GT(buffs.m_nBufferCount, 0);
  const SBufferLib& buff = buffs.m_BufferData[0];
  // 125 seconds. The first tick leaves 124, shown as "2:4" (two minutes, four seconds, with no
  // leading zero), and the second leaves 123, shown as "2:3".
  g_PlayerInfo.SetBuffer(buff.m_nItemID, 125);
  Mng().onShowBuffer();
  BufferLayer* panel = Mng().m_pBufferLayer;
  ASSERT_NE(panel, nullptr);
  eng::Label* name = m_Engine.findLabel(buff.m_szName, panel);
  ASSERT_NE(name, nullptr);
  EXPECT_FLOAT_EQ(name->getFontSize(), 44);
  EXPECT_FLOAT_EQ(name->getPositionY(), 390);
  eng::Label* desc = m_Engine.findLabel(buff.m_szDesc, panel);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->getPosition(), eng::Vec2(62, 296));
  EXPECT_EQ(m_Engine.findLabel(Text("text_buffer_no"), panel), nullptr);
  EXPECT_EQ(panel->m_pTimeLabel, nullptr) << "the time line comes with the first tick";

  NextBuffTick();
  ASSERT_NE(panel->m_pTimeLabel, nullptr);
  EXPECT_EQ(panel->m_pTimeLabel->getString(), Text("text_buffer_time") + " 2:4");
  EXPECT_EQ(panel->m_pTimeLabel->getPosition(), eng::Vec2(62, 238));
  // Kept to compare addresses, so a label built anew on every tick would be noticed even with the
  // right text.
  eng::Label* first = panel->m_pTimeLabel;
  NextBuffTick();
  EXPECT_EQ(panel->m_pTimeLabel, first) << "made once, then updated";
  EXPECT_EQ(first->getString(), Text("text_buffer_time") + " 2:3");
}

TEST_F(PopUpTest, BuffForAnUnknownIdShowsOnlyThePanel) {
  // An ID that is neither -1 nor in the buff table: the role does have a buff, so the "no buff"
  // text stays away, but there is no name or description to show.
  g_PlayerInfo.SetBuffer(-77, 30);
  Mng().onShowBuffer();
  BufferLayer* panel = Mng().m_pBufferLayer;
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(m_Engine.findLabel(Text("text_buffer_no"), panel), nullptr);
  EXPECT_NE(m_Engine.findLabel(Text("text_buffer_title"), panel), nullptr);
}

TEST_F(PopUpTest, TouchEndingOffTheBuffButtonClosesThePanel) {
  Mng().onShowBuffer();
  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 0) << "the touch closes the panel and goes no further";
  EXPECT_EQ(Mng().m_pBufferLayer, nullptr);

  // Pressed on the button but released away from it: closed as well.
  Mng().onShowBuffer();
  BufferLayer* panel = Mng().m_pBufferLayer;
  // Taken while the panel is open, because the button goes with it. Each case below opens a new
  // panel and reads its pointer again.
  const eng::Vec2 button = eng::test::HeadlessEngine::worldCentre(panel->m_pBackItem);
  m_Engine.touchDown(button);
  // Only the height changes, far enough to leave the button, so where the touch ends decides and
  // not where it began.
  m_Engine.touchMove({button.x, 900});
  m_Engine.touchUp({button.x, 900});
  EXPECT_EQ(Mng().m_pBufferLayer, nullptr);

  // A touch the system cancels on the button works the button.
  Mng().onShowBuffer();
  panel = Mng().m_pBufferLayer;
  m_Engine.touchDown(eng::test::HeadlessEngine::worldCentre(panel->m_pBackItem));
  m_Engine.touchCancel(eng::test::HeadlessEngine::worldCentre(panel->m_pBackItem));
  EXPECT_EQ(Mng().m_pBufferLayer, nullptr);
}

TEST_F(PopUpTest, AnnouncementsShowPageZeroUpToItsFirstEmptyLine) {
  // A reference to the role's own page, so that clearing a line further down reaches what the
  // layer reads.
  auto& page = g_PlayerInfo.m_ServerGG[0];
  std::snprintf(page[0].m_szText, 256, "first line");
  std::snprintf(page[1].m_szText, 256, "%s", std::string(50, 'w').c_str());  // wraps onto two lines
  std::snprintf(page[2].m_szText, 256, "third line");
  std::snprintf(page[5].m_szText, 256, "after the gap");
  std::snprintf(g_PlayerInfo.m_ServerGG[1][0].m_szText, 256, "page one");
  Mng().onShowServerGG();
  ServerGGLayer* gg = Mng().m_pServerGGLayer;
  ASSERT_NE(gg, nullptr);
  EXPECT_EQ(gg->getOpacity(), 130);
  eng::Sprite* panel = m_Engine.findSprite("gonggao.png", gg);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(WorldOf(panel), eng::Vec2(320, 480));
  eng::Label* title = m_Engine.findLabel(Text("text_server_gg"), gg);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getColor(), (eng::Color3B{85, 255, 1}));
  EXPECT_EQ(title->getPosition(), eng::Vec2(290, panel->getContentSize().height - 100));

  for (int i = 0; i < 3; ++i) ASSERT_NE(gg->m_pLines[i], nullptr) << i;
  EXPECT_EQ(gg->m_pLines[0]->getPosition(), eng::Vec2(60, 740));
  const float h0 = gg->m_pLines[0]->getTextSize().height;
  const float h1 = gg->m_pLines[1]->getTextSize().height;
  EXPECT_FLOAT_EQ(h1, 2 * h0);
  // Each line starts 14 points below the end of the one before, by its real height. With a height
  // of 30 for one text line, the three would start at 740, 696 and 622, as the wrapped second one
  // takes 60.
  EXPECT_FLOAT_EQ(gg->m_pLines[1]->getPositionY(), 740 - h0 - 14);
  EXPECT_FLOAT_EQ(gg->m_pLines[2]->getPositionY(), 740 - h0 - 14 - h1 - 14);
  EXPECT_EQ(gg->m_pLines[0]->getBoxSize(), eng::Size(520, 320));
  // Either is accepted: a label that was never made, or one that exists but is hidden.
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(gg->m_pLines[i] && Shown(gg->m_pLines[i])) << i;
  EXPECT_EQ(m_Engine.findLabel("after the gap"), nullptr);
  EXPECT_EQ(m_Engine.findLabel("page one"), nullptr) << "only page 0 is shown";

  // A later page with fewer lines hides the rest.
  page[1].Clear();
  gg->ShowServerGG();
  EXPECT_TRUE(Shown(gg->m_pLines[0]));
  EXPECT_FALSE(Shown(gg->m_pLines[1]));
  EXPECT_FALSE(Shown(gg->m_pLines[2]));
}

TEST_F(PopUpTest, AnnouncementVeilTakesTouchesAndTheButtonCloses) {
  Mng().onShowServerGG();
  // The second call must find the open layer and add nothing.
  Mng().onShowServerGG();
  ASSERT_EQ(FindAll<ServerGGLayer>().size(), 1u);
  ServerGGLayer* gg = Mng().m_pServerGGLayer;
  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 0);
  // Unlike the buff panel, this layer stays open when touched beside its button.
  EXPECT_EQ(Mng().m_pServerGGLayer, gg);
  eng::ImageMenuItem* close = OnlyButton(gg);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(UiBuild::CaptionOf(close)->getString(), Text("btn_back"));
  EXPECT_FLOAT_EQ(close->toWorldSpace({0, 0}).y, 100);
  m_Engine.tapNode(close);
  EXPECT_EQ(Mng().m_pServerGGLayer, nullptr);
  EXPECT_EQ(FindAll<ServerGGLayer>().size(), 0u);
  TapBaseButton();
  EXPECT_EQ(m_nBaseTaps, 1);
}

}  // namespace
}  // namespace screentest
