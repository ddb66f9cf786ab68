// The account login screen: the remembered account and password, the checks
// before the login request, the request on the wire, each login result, the
// keyboard lift and the ways out.
#include "tests/screens/EntryFlowFixture.h"

#include "engine/Sprite.h"
#include "screens/entry/AcountScene.h"
#include "screens/entry/EnterGameScene.h"
#include "screens/entry/GetPassScene.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegAcountScene.h"
#include "screens/entry/RegRoleScene.h"
#include "widgets/CMTextField.h"
#include "widgets/UiBuild.h"

namespace screentest {
namespace {

// Plays the login screen from its opening to its exits and compares fields, tips, wire bytes and
// scene pointers. Stored values are put in place before Open, because the screen shows them as
// soon as it is built. The login tap checks the fields first, then connects and sends, and the
// delivered result decides whether the screen stays, gives way to the game entry or leads to role
// creation. The points are screen positions for an unlifted screen, so the keyboard must have let
// it down again before a button is tapped.
constexpr eng::Vec2 kAcountPoint{300, 590};
constexpr eng::Vec2 kPassPoint{300, 508};
constexpr eng::Vec2 kLoginPoint{320, 405};
constexpr eng::Vec2 kRegisterPoint{320, 284};
constexpr eng::Vec2 kRecoveryPoint{320, 180};
constexpr eng::Vec2 kBackPoint{134, 57};
constexpr eng::Vec2 kEmptyPoint{600, 900};

class AcountSceneTest : public EntryScreenTest {
 protected:
  AcountScene* Open() {
    Show(AcountScene::scene());
    AcountScene* screen = Mng().m_pAccountScene;
    EXPECT_NE(screen, nullptr);
    return screen;
  }
};

TEST_F(AcountSceneTest, OffersTheRememberedAccountAndPassword) {
  // The last row has a password without an account: it is still offered, so neither value depends
  // on the other being present.
  struct Case {
    const char* acount;
    const char* pass;
    const char* shownAcount;
    const char* shownPass;
  } cases[] = {
      {"", "", "", ""},
      {"me@home", "", "me@home", ""},
      {"me@home", "secret", "me@home", "secret"},
      {"", "secret", "", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.acount) + "/" + c.pass);
    m_pSettings->setString("acount", c.acount);
    m_pCredentials->set("pass", c.pass);
    AcountScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetAcountField()->getString(), c.shownAcount);
    EXPECT_EQ(screen->GetPassField()->getString(), c.shownPass);
    // The mask has one asterisk per character, so "secret" must show six and an empty password
    // none.
    EXPECT_EQ(screen->GetPassField()->getDisplayedString(), std::string(std::strlen(c.shownPass), '*'));
    RunBaseScreen();
  }
}

TEST_F(AcountSceneTest, LayoutPlacesPanelFieldsAndButtons) {
  AcountScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  eng::Sprite* bk = m_Engine.findSprite("denglu_beijing.png");
  ASSERT_NE(bk, nullptr);
  EXPECT_FLOAT_EQ(bk->getScale(), 2);
  eng::Sprite* panel = screen->GetPanel();
  EXPECT_FLOAT_EQ(panel->getPositionY(), 351);
  // Equal margins on the 640-point width: twice the left edge plus the panel's width gives 640, so
  // a panel 600 wide would start at 20.
  EXPECT_FLOAT_EQ(panel->getPositionX() * 2 + panel->getContentSize().width, 640);
  const float px = panel->getPositionX();
  // The fields share an x, and 216 - 134 leaves 82 points between them, the same distance as
  // between kAcountPoint and kPassPoint.
  EXPECT_EQ(screen->GetAcountField()->getPosition(), eng::Vec2(px + 176, 216));
  EXPECT_EQ(screen->GetPassField()->getPosition(), eng::Vec2(px + 176, 134));
  EXPECT_EQ(screen->GetAcountField()->getLimitNum(), 32);
  EXPECT_TRUE(screen->GetPassField()->getIsPsw());
  eng::Label* acount = m_Engine.findLabel(T("acount_mail"));
  eng::Label* pass = m_Engine.findLabel(T("acount_pass"));
  ASSERT_TRUE(acount && pass);
  // Comparing right edges rather than positions keeps the check valid for captions of different
  // widths.
  EXPECT_FLOAT_EQ(acount->getBoundingBox().getMaxX(), pass->getBoundingBox().getMaxX());
  EXPECT_FLOAT_EQ(pass->getPositionY(), 140);

  // The recovery button is made but neither shown nor tappable.
  eng::Label* recovery = m_Engine.findLabel(T("btn_get_pass"));
  ASSERT_NE(recovery, nullptr);
  EXPECT_FALSE(m_Engine.isShown(recovery));
  Tap(kRecoveryPoint);
  Step();
  EXPECT_EQ(Mng().m_pGetPassScene, nullptr);
  // The register caption ends 100 points left of its bar's right edge.
  eng::Label* reg = m_Engine.findLabel(T("btn_new_acount"));
  ASSERT_NE(reg, nullptr);
  // The bounding box is in the parent's coordinates, so the parent's width minus the caption's
  // right edge is the gap itself.
  EXPECT_FLOAT_EQ(reg->getParent()->getContentSize().width - reg->getBoundingBox().getMaxX(), 100);
}

TEST_F(AcountSceneTest, LoginChecksTheAccountThenThePasswordBeforeConnecting) {
  // The second row has a password but no account and still gets the account tip, which fixes the
  // order of the two checks.
  struct Case {
    const char* acount;
    const char* pass;
    const char* tip;
  } cases[] = {{"", "", "tip_acount"}, {"", "pw", "tip_acount"}, {"me", "", "tip_pass"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    AcountScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    screen->GetAcountField()->setInpuntText(c.acount);
    screen->GetPassField()->setInpuntText(c.pass);
    Tap(kLoginPoint);
    EXPECT_EQ(TipText(), T(c.tip));
    EXPECT_EQ(TipType(), 0);
    EXPECT_FALSE(Loading());
    CloseTip();
    RunBaseScreen();
  }
  EXPECT_TRUE(NothingSent());
  // This goes further than NothingSent: a connection opened without a message would also fail
  // here, so the checks must come before connecting.
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
}

TEST_F(AcountSceneTest, LoginSendsTheTypedTextsAndFollowsEachResult) {
  // Results 1 and 2 both enter the game and -4 leads to role creation. The others stay on the
  // login screen, and -5 does so without a tip, so there only the overlay goes away.
  struct Case {
    int result;
    const char* tip;  // null: no tip
    bool enterGame;
    bool regRole;
  } cases[] = {
      {1, nullptr, true, false},        {2, nullptr, true, false},        {-4, nullptr, false, true},
      {-1, "tip_acount_no", false, false}, {-2, "tip_pass_error", false, false},
      {-3, "tip_acount_enter", false, false}, {0, "tip_server_error", false, false},
      {-5, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    AcountScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    Fill(kAcountPoint, "k\xc3\xa4the@mail");
    Fill(kPassPoint, "pa55word");
    // Typing lifts the screen, so it must be back at (0, 0) before kLoginPoint can hit the button.
    EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));
    Tap(kLoginPoint);
    EXPECT_TRUE(Loading());
    std::optional<WireReader> req = NextRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->Id(), MSG_CTOS_UserLogOn);
    const int acountLen = req->Int(), passLen = req->Int();
    // The length counts bytes, not characters: the account has ten characters, but its second one
    // takes two bytes in UTF-8, which makes 11.
    EXPECT_EQ(acountLen, 11);
    EXPECT_EQ(passLen, 8);
    EXPECT_EQ(req->Text(acountLen), "k\xc3\xa4the@mail");
    EXPECT_EQ(req->Text(passLen), "pa55word");
    EXPECT_TRUE(req->AtEnd());

    DeliverResult(MSG_STOC_UserLogOn_Result, c.result);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(TipText(), c.tip ? T(c.tip) : "");
    EXPECT_EQ(Mng().m_pEnterGameScene != nullptr, c.enterGame);
    EXPECT_EQ(Mng().m_pRegRoleScene != nullptr, c.regRole);
    EXPECT_EQ(Mng().m_pAccountScene != nullptr, !c.enterGame && !c.regRole);
    if (c.enterGame) {
      // Entering the game sends a request of its own. Reading it here also takes it out of the
      // way, so the next row's NextRequest gets that row's login.
      std::optional<WireReader> info = NextRequest();
      ASSERT_TRUE(info);
      EXPECT_EQ(info->Id(), MSG_CTOS_Player_Info);
    }
    CloseTip();
    RunBaseScreen();
  }
  // A login remembers nothing.
  EXPECT_EQ(m_pSettings->getString("acount", "none"), "none");
  EXPECT_EQ(m_pCredentials->get("pass"), "");
}

TEST_F(AcountSceneTest, AServerClosingAfterAWrongPasswordLeavesThePlayerTypingHere) {
  // The answer and the close come together: the answer is shown, the screen
  // and its texts stay, and the next login connects again.
  AcountScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  Fill(kAcountPoint, "kai@mail");
  Fill(kPassPoint, "wrong1");
  Tap(kLoginPoint);
  ASSERT_TRUE(NextRequest());
  // The answer and the close follow each other with no step between them, so the client has to
  // handle the waiting answer even though the connection is already going down.
  ASSERT_TRUE(m_Peer.SendBody(lwtest::LoopbackPeer::MakeBody(MSG_STOC_UserLogOn_Result, {-2})));
  m_Peer.CloseClient();
  WaitForLoss();
  EXPECT_FALSE(g_MainApp.m_SocketMng.IsBuild());
  // Comparing with the pointer from Open, and not just with null, rules out a login screen that
  // was closed and built again.
  EXPECT_EQ(Mng().m_pAccountScene, screen) << "still here";
  EXPECT_EQ(TipText(), T("tip_pass_error"));
  CloseTip();
  EXPECT_EQ(screen->GetAcountField()->getString(), "kai@mail");
  EXPECT_EQ(screen->GetPassField()->getString(), "wrong1");
  // Nothing is typed again, so this login is made from the texts that survived the loss.
  Tap(kLoginPoint);
  std::optional<WireReader> again = NextRequest();
  ASSERT_TRUE(again) << "a new connection carries the next login";
  EXPECT_EQ(again->Id(), MSG_CTOS_UserLogOn);
}

TEST_F(AcountSceneTest, AnUnreachableServerShowsItsTipAndLiftsTheOverlay) {
  // The address is changed before the tap because the login itself opens the connection.
  lwtest::ScopedLoopbackServer::Point(DeadPort());
  AcountScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  screen->GetAcountField()->setInpuntText("me");
  screen->GetPassField()->setInpuntText("pw");
  Tap(kLoginPoint);
  EXPECT_EQ(TipText(), T("tip_server_no"));
  // Type 10 sets this tip apart from the field checks, whose tips have type 0.
  EXPECT_EQ(TipType(), 10);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(screen->GetAcountField()->getString(), "me") << "fields keep their contents";
}

TEST_F(AcountSceneTest, TheKeyboardLiftsTheScreenAndLowersItAgain) {
  AcountScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  Tap(kAcountPoint);
  ASSERT_EQ(Keys()->attachedClient(), screen->GetAcountField());
  // Halfway through, the height must lie strictly between 0 and 200, which a screen that jumps to
  // its end position would fail.
  StepFor(Keys()->animationDuration() / 2);
  const float halfway = screen->getPositionY();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 200);
  StepFor(Keys()->animationDuration());
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 200));
  Tap(kEmptyPoint);
  EXPECT_EQ(Keys()->attachedClient(), nullptr);
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));
}

TEST_F(AcountSceneTest, AKeyboardThatCoversNothingLiftsNothing) {
  AcountScene* screen = Open();
  ASSERT_NE(screen, nullptr);
  // The height of 0 must be set before the tap, since the tap attaches the keyboard and starts any
  // lift.
  Keys()->setKeyboardRect({0, 0, 640, 0});  // the desktop host's keyboard
  Tap(kAcountPoint);
  ASSERT_EQ(Keys()->attachedClient(), screen->GetAcountField());
  // Waiting out the whole animation tells a screen that stays put from one that has not started
  // moving yet.
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));
  Tap(kEmptyPoint);
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));
}

TEST_F(AcountSceneTest, RegisterOpensRegistrationBackAndTheBackKeyOpenTheLanding) {
  Open();
  Tap(kRegisterPoint);
  Step();
  EXPECT_EQ(Mng().m_pAccountScene, nullptr);
  EXPECT_NE(Mng().m_pRegAccountScene, nullptr);

  // Open replaces the registration screen left by the first part, so the back button is tried on a
  // new login screen.
  Open();
  Tap(kBackPoint);
  Step();
  EXPECT_EQ(Mng().m_pAccountScene, nullptr);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);

  Open();
  m_Engine.menuKey();
  EXPECT_NE(Mng().m_pAccountScene, nullptr) << "the menu key does nothing";
  m_Engine.backKey();
  Step();
  EXPECT_EQ(Mng().m_pAccountScene, nullptr);
  EXPECT_NE(Mng().m_pLandingScene, nullptr);
  RunBaseScreen();
}

}  // namespace
}  // namespace screentest
