// The registration screen: the checks before the request in their order,
// the request on the wire, each result, the remembered account and password
// (the password only in the protected store), and the ways out.
#include "tests/screens/EntryFlowFixture.h"

#include "model/PlayerInfo.h"
#include "screens/entry/AcountScene.h"
#include "screens/entry/LandingScene.h"
#include "screens/entry/RegAcountScene.h"
#include "widgets/CMTextField.h"

namespace screentest {
namespace {

// Tap points have y growing upwards, so the three fields run down the screen from 575 to 415. They
// fit the screen at rest: an open keyboard lifts it by 200, as the last test checks.
constexpr eng::Vec2 kAcountPoint{260, 575};
constexpr eng::Vec2 kPassPoint{260, 491};
constexpr eng::Vec2 kAgainPoint{260, 415};
constexpr eng::Vec2 kCreatePoint{420, 304};
constexpr eng::Vec2 kBackPoint{134, 54};

class AcountRegisterTest : public EntryScreenTest {
 protected:
  // Sets the fields directly, past the keyboard and its typing limits, so a test can start from
  // any contents. A gtest ASSERT cannot be used in a function that returns a value, hence the
  // EXPECT and the nullptr that callers check for.
  RegAcountScene* Open(const char* acount, const char* pass, const char* again) {
    Show(RegAcountScene::scene());
    RegAcountScene* screen = Mng().m_pRegAccountScene;
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->GetAcountField()->setInpuntText(acount);
    screen->GetPassField()->setInpuntText(pass);
    screen->GetPassAgainField()->setInpuntText(again);
    return screen;
  }
};

// Each row fails at one check and gets that check's tip. With everything empty the password is too
// short as well, yet the account tip shows, so the account is checked first. Five characters are
// refused and six get as far as the comparison with the repeat.
TEST_F(AcountRegisterTest, ChecksComeInOrderAndNothingIsSentUntilAllPass) {
  struct Case {
    const char* acount;
    const char* pass;
    const char* again;
    const char* tip;
  } cases[] = {
      {"", "", "", "tip_acount"},
      {"", "secret", "secret", "tip_acount"},
      {"any text at all", "12345", "12345", "tip_pass"},          // the e-mail test passes everything
      {"me", "123456", "12345", "tip_pass_again_error"},           // another length
      {"me", "123456", "123457", "tip_pass_again_error"},          // one byte differs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    RegAcountScene* screen = Open(c.acount, c.pass, c.again);
    ASSERT_NE(screen, nullptr);
    Tap(kCreatePoint);
    EXPECT_EQ(TipText(), T(c.tip));
    EXPECT_EQ(TipType(), 0);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(screen->GetPassField()->getString(), c.pass) << "fields keep their contents";
    CloseTip();
    // Leaves the registration screen, so the next row opens a new one.
    RunBaseScreen();
  }
  EXPECT_TRUE(NothingSent());
}

// The text goes in through the fields here, since Open would bypass the limits under test. Ten
// characters fit a password field; with eleven it stays empty rather than keeping the first ten.
TEST_F(AcountRegisterTest, TypedFieldsHoldTheirLimits) {
  RegAcountScene* screen = Open("", "", "");
  ASSERT_NE(screen, nullptr);
  Fill(kAcountPoint, std::string(24, 'a'));
  Fill(kPassPoint, "0123456789");
  Fill(kAgainPoint, "0123456789x");  // one past the limit: dropped whole
  EXPECT_EQ(screen->GetAcountField()->getString(), std::string(24, 'a'));
  EXPECT_EQ(screen->GetPassField()->getString(), "0123456789");
  EXPECT_EQ(screen->GetPassField()->getDisplayedString(), "**********");
  EXPECT_EQ(screen->GetPassAgainField()->getString(), "");
}

TEST_F(AcountRegisterTest, ASuccessRemembersTheAccountAndOffersItOnTheLoginScreen) {
  // A success writes the account and its id into this global, so the copy is put back after the
  // loop.
  const PlayerInfo saved = g_PlayerInfo;
  // A negative result can still be a success: -2 is stored as the unsigned id 4294967294. The
  // refusals, -1 and 0, have their own test below.
  for (int result : {7, -2}) {
    SCOPED_TRACE(result);
    // Both stores are emptied each round, or the values kept for result 7 would satisfy the checks
    // for -2.
    m_pSettings->setString("acount", "");
    m_pCredentials->erase("pass");
    const int flushes = m_pSettings->flushCount();
    RegAcountScene* screen = Open("new@mail", "123456", "123456");
    ASSERT_NE(screen, nullptr);
    Tap(kCreatePoint);
    EXPECT_TRUE(Loading());
    std::optional<WireReader> req = NextRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->Id(), MSG_CTOS_User_Register);
    // Both lengths come before both texts: 8 and 6 here, then the 14 bytes. Nothing follows them,
    // so the repeated password stays on the client.
    const int acountLen = req->Int(), passLen = req->Int();
    EXPECT_EQ(req->Text(acountLen), "new@mail");
    EXPECT_EQ(req->Text(passLen), "123456");
    EXPECT_TRUE(req->AtEnd());

    DeliverResult(MSG_STOC_UserRegister_Result, result);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(g_PlayerInfo.GetAcountDBID(), static_cast<uint32_t>(result));
    EXPECT_STREQ(g_PlayerInfo.GetAcount(), "new@mail");
    EXPECT_EQ(m_pSettings->getString("acount", ""), "new@mail");
    // The fallback "none" tells a key that was never written from one holding an empty text.
    EXPECT_EQ(m_pSettings->getString("pass", "none"), "none") << "the password never goes to the settings";
    EXPECT_EQ(m_pCredentials->get("pass"), "123456");
    EXPECT_GT(m_pSettings->flushCount(), flushes);

    EXPECT_EQ(Mng().m_pRegAccountScene, nullptr);
    AcountScene* login = Mng().m_pAccountScene;
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetAcountField()->getString(), "new@mail");
    EXPECT_EQ(login->GetPassField()->getString(), "123456");
  }
  g_PlayerInfo = saved;
}

TEST_F(AcountRegisterTest, RefusalsKeepTheScreenAndLateResultsAreOnlyLogged) {
  struct Case {
    int result;
    const char* tip;
  } cases[] = {{-1, "tip_acount_create_error"}, {0, "tip_server_error"}};
  // One screen serves both refusals, so the second tap also shows that a refusal leaves the button
  // working.
  Open("taken@mail", "123456", "123456");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    Tap(kCreatePoint);
    ASSERT_TRUE(NextRequest());
    DeliverResult(MSG_STOC_UserRegister_Result, c.result);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(TipText(), T(c.tip));
    EXPECT_NE(Mng().m_pRegAccountScene, nullptr);
    EXPECT_EQ(m_pSettings->getString("acount", "none"), "none");
    CloseTip();
  }
  // With the registration screen gone, the result 9 below finds no screen. It would otherwise
  // count as a success, so the empty password at the end shows that nothing was stored.
  RunBaseScreen();
  m_Engine.clearLog();
  eng::SetVerboseLog(true);  // traced for developers only
  DeliverResult(MSG_STOC_UserRegister_Result, 9);
  EXPECT_TRUE(m_Engine.logged("SocketMng::Msg_STOC_UserRegister_Result but g_MainApp.m_SceneMng.m_pRegAccountScene == NULL"));
  EXPECT_EQ(m_pCredentials->get("pass"), "");
}

TEST_F(AcountRegisterTest, WithoutAProtectedStoreThePasswordIsNotKept) {
  // The store refuses, as the desktop does without a keyring.
  class RefusingStore final : public eng::CredentialStore {
   public:
    std::string get(std::string_view) const override { return ""; }
    bool set(std::string_view, std::string_view) override { return false; }
    bool erase(std::string_view) override { return true; }
  };
  // Replaced before the screen opens, so registering meets the refusal. The registration still
  // succeeds and the account is remembered; only the password is missing on the login screen, and
  // it is not put into the settings instead.
  eng::Services::setCredentials(std::make_shared<RefusingStore>());
  Open("new@mail", "123456", "123456");
  Tap(kCreatePoint);
  ASSERT_TRUE(NextRequest());
  DeliverResult(MSG_STOC_UserRegister_Result, 3);
  AcountScene* login = Mng().m_pAccountScene;
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->GetAcountField()->getString(), "new@mail");
  EXPECT_EQ(login->GetPassField()->getString(), "");
  EXPECT_EQ(m_pSettings->getString("pass", "none"), "none");
}

TEST_F(AcountRegisterTest, BackAndTheBackKeyLeadToTheLandingScreen) {
  // The first round leaves by the button, the second by the back key.
  for (bool key : {false, true}) {
    SCOPED_TRACE(key);
    RegAcountScene* screen = Open("", "", "");
    ASSERT_NE(screen, nullptr);
    Tap(kAcountPoint);
    StepFor(Keys()->animationDuration() + 0.05f);
    EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 200));
    // A tap outside the fields closes the keyboard. The screen must be back at y 0 before
    // kBackPoint is tapped, as the button moves with it.
    Tap({600, 900});
    StepFor(Keys()->animationDuration() + 0.05f);
    EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));
    if (key)
      m_Engine.backKey();
    else
      Tap(kBackPoint);
    Step();
    EXPECT_EQ(Mng().m_pRegAccountScene, nullptr);
    EXPECT_EQ(Mng().m_pAccountScene, nullptr) << "back goes to the landing screen, not the login";
    EXPECT_NE(Mng().m_pLandingScene, nullptr);
    RunBaseScreen();
  }
}

}  // namespace
}  // namespace screentest
