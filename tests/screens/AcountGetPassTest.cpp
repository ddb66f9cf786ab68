// The password-recovery screen: the empty check, the request on the wire,
// the results, the local refusal for a while after a success, a server
// that cannot be reached, and the way back.
#include "tests/screens/EntryFlowFixture.h"

#include <sys/time.h>

#include "screens/entry/AcountScene.h"
#include "screens/entry/GetPassScene.h"
#include "widgets/CMTextField.h"

namespace screentest {
namespace {

// Taps go to these fixed points, so moving a control in the scene means changing them too.
constexpr eng::Vec2 kMailPoint{250, 576};
constexpr eng::Vec2 kSendPoint{420, 467};
constexpr eng::Vec2 kBackPoint{134, 54};

class AcountGetPassTest : public EntryScreenTest {
 protected:
  GetPassScene* Open(const char* mail) {
    Show(GetPassScene::scene());
    GetPassScene* screen = Mng().m_pGetPassScene;
    // A gtest ASSERT cannot be used in a function that returns a value, so a missing screen is
    // recorded here and callers that need the pointer assert it themselves.
    EXPECT_NE(screen, nullptr);
    if (screen) screen->GetMailField()->setInpuntText(mail);
    return screen;
  }
  void ExpectRequest(const std::string& mail) {
    std::optional<WireReader> req = NextRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->Id(), MSG_CTOS_Get_Pass);
    // The address travels as its length followed by its bytes: "me@mail" is sent as 7 and then
    // seven characters. AtEnd then proves that nothing follows it.
    const int len = req->Int();
    EXPECT_EQ(req->Text(len), mail);
    EXPECT_TRUE(req->AtEnd());
  }
};

TEST_F(AcountGetPassTest, AnEmptyAddressIsRefusedWithoutContactingTheServer) {
  Open("");
  Tap(kSendPoint);
  EXPECT_EQ(TipText(), T("tip_acount"));
  EXPECT_EQ(TipType(), 0);
  EXPECT_TRUE(NothingSent());
}

TEST_F(AcountGetPassTest, AfterASuccessNewRequestsWaitUntilTheTimeHasPassed) {
  GetPassScene* screen = Open("me@mail");
  ASSERT_NE(screen, nullptr);
  Tap(kSendPoint);
  EXPECT_TRUE(Loading());
  ExpectRequest("me@mail");
  // Result 0 is the refusal and 1, further down, the success; only the success sets m_PassTime,
  // which starts the wait.
  DeliverResult(MSG_STOC_Get_Pass_Result, 0);
  EXPECT_EQ(TipText(), T("tip_acount_no"));
  EXPECT_EQ(Mng().m_PassTime.tv_sec, 0) << "a refusal starts no wait";
  CloseTip();

  Tap(kSendPoint);
  ExpectRequest("me@mail");
  DeliverResult(MSG_STOC_Get_Pass_Result, 1);
  EXPECT_FALSE(Loading());
  EXPECT_EQ(TipText(), T("tip_get_pass"));
  EXPECT_NE(Mng().m_PassTime.tv_sec, 0);
  EXPECT_NE(Mng().m_pGetPassScene, nullptr) << "the screen stays open";
  CloseTip();

  // Refused here, without a request.
  Tap(kSendPoint);
  EXPECT_EQ(TipText(), T("tip_get_pass"));
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(m_Peer.Silent(std::chrono::milliseconds(50)));
  CloseTip();

  // 599999 seconds after the success it is still refused; one more and it goes.
  timeval now{};
  gettimeofday(&now, nullptr);
  // Moving the stored time back stands in for waiting. An age of 599990 leaves some seconds of
  // margin below the limit, so a slow run does not cross it; 600001 is already past it.
  Mng().m_PassTime.tv_sec = now.tv_sec - 599990;
  Tap(kSendPoint);
  EXPECT_EQ(TipText(), T("tip_get_pass"));
  CloseTip();
  Mng().m_PassTime.tv_sec = now.tv_sec - 600001;
  Tap(kSendPoint);
  ExpectRequest("me@mail");
}

TEST_F(AcountGetPassTest, AnUnreachableServerLeavesOnlyItsTip) {
  // The address must point at the dead port before the send button is tapped, as that tap is what
  // tries to reach the server.
  lwtest::ScopedLoopbackServer::Point(DeadPort());
  Open("me@mail");
  Tap(kSendPoint);
  EXPECT_EQ(TipText(), T("tip_server_no"));
  EXPECT_EQ(TipType(), 10);
  EXPECT_FALSE(Loading()) << "no overlay may stay over the tip";
}

TEST_F(AcountGetPassTest, BackReturnsToTheLoginAndTheBackKeyIsIgnored) {
  GetPassScene* screen = Open("");
  ASSERT_NE(screen, nullptr);
  Tap(kMailPoint);
  EXPECT_EQ(Keys()->attachedClient(), screen->GetMailField());
  // Stepping slightly past the keyboard's animation lets the slide finish, so the position can be
  // compared exactly: 200 up while typing, 0 after the newline closes the keyboard.
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 200));
  m_Engine.typeText("\n");
  StepFor(Keys()->animationDuration() + 0.05f);
  EXPECT_EQ(screen->getPosition(), eng::Vec2(0, 0));

  m_Engine.backKey();
  Step();
  EXPECT_NE(Mng().m_pGetPassScene, nullptr);
  Tap(kBackPoint);
  Step();
  EXPECT_EQ(Mng().m_pGetPassScene, nullptr);
  EXPECT_NE(Mng().m_pAccountScene, nullptr);
}

}  // namespace
}  // namespace screentest
