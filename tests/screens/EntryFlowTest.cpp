// One player's way in against the real reference server, through the real
// screens: register, log in with the remembered account and password,
// create a role (refused first, then accepted), read the story and enter
// the game.
#include "tests/screens/EntryFlowFixture.h"

#include <functional>

#include "model/PlayerInfo.h"
#include "screens/entry/AcountScene.h"
#include "screens/entry/EnterGameScene.h"
#include "screens/entry/RegAcountScene.h"
#include "screens/entry/RegRoleScene.h"
#include "screens/entry/RolePicLayer.h"
#include "screens/entry/RolePicList.h"
#include "screens/entry/StoryScene.h"
#include "screens/game/MainScene.h"
#include "tests/support/game/GameClient.h"
#include "tests/support/game/ServerProcess.h"
#include "widgets/CMTextField.h"
#include "widgets/MyMenu.h"

namespace screentest {
namespace {

class EntryFlowTest : public EntryScreenTest {
 protected:
  // Steps frames (in real time, as the server answers) until `done`.
  bool StepUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Step();
    return true;
  }
  bool WaitTip(const char* key) {
    return StepUntil([&] { return TipText() == T(key); });
  }
};

TEST_F(EntryFlowTest, RegisterLogInCreateARoleReadTheStoryAndEnter) {
  lwtest::ServerProcess server;
  ASSERT_TRUE(server.Start());
  lwtest::ScopedLoopbackServer::Point(server.Port());
  // Someone else already plays as "Taken".
  lwtest::GameClient other;
  ASSERT_TRUE(other.Connect(server.Port()));
  ASSERT_GT(other.Play("other@mail", "secret1", "Taken"), 0);

  // Registration, typed as a player would.
  Show(RegAcountScene::scene());
  Fill({260, 575}, "flow@mail");
  Fill({260, 491}, "s3cret!");
  Fill({260, 415}, "s3cret!");
  Tap({420, 304});
  ASSERT_TRUE(StepUntil([] { return Mng().m_pAccountScene != nullptr; })) << TipText();
  EXPECT_GT(g_PlayerInfo.GetAcountDBID(), 0u);
  EXPECT_EQ(m_pCredentials->get("pass"), "s3cret!");

  // The login screen offers what was remembered; logging in finds no role.
  AcountScene* login = Mng().m_pAccountScene;
  EXPECT_EQ(login->GetAcountField()->getString(), "flow@mail");
  EXPECT_EQ(login->GetPassField()->getString(), "s3cret!");
  Tap({320, 405});
  ASSERT_TRUE(StepUntil([] { return Mng().m_pRegRoleScene != nullptr; })) << TipText();

  // Role creation: the local refusal, the server's refusal, then success.
  RegRoleScene* role = Mng().m_pRegRoleScene;
  role->GetNameField()->setInpuntText("");
  Tap({420, 52});  // create
  EXPECT_EQ(TipText(), T("tip_name_no"));
  CloseTip();
  Fill({100, 580}, "Taken");
  m_Engine.tapNode(role->GetPicButton());
  ASSERT_NE(role->GetPicker(), nullptr);
  m_Engine.tapNode(role->GetPicker()->GetList()->GetMenu()->getChildByTag(5));
  Step();
  ASSERT_EQ(role->GetPicNub(), 5);
  m_Engine.tapNode(role->GetWomanButton());
  Tap({420, 52});
  ASSERT_TRUE(WaitTip("tip_name_error"));
  EXPECT_FALSE(Loading());
  CloseTip();
  role->GetNameField()->setInpuntText("");
  Fill({100, 580}, "Newcomer");
  const std::string words = role->GetDescField()->getString();
  Tap({420, 52});
  ASSERT_TRUE(StepUntil([] { return Mng().m_pStoryScene != nullptr; })) << TipText();

  // The story, three pages, then the enter-game screen and the world.
  for (int page = 0; page < StoryScene::kPageCount; ++page) {
    StepFor(0.15f);
    ASSERT_TRUE(Mng().m_pStoryScene->IsPageComplete());
    Tap({320, 480});
  }
  ASSERT_TRUE(StepUntil([] { return Mng().m_pEnterGameScene != nullptr || Mng().m_pMainScene != nullptr; }));
  ASSERT_TRUE(StepUntil([] { return Mng().m_pMainScene != nullptr; })) << TipText();
  EXPECT_EQ(Mng().m_pEnterGameScene, nullptr);
  EXPECT_STREQ(g_PlayerInfo.m_Attr.m_szRoleName, "Newcomer");
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nSex, 1);
  EXPECT_EQ(g_PlayerInfo.m_Attr.m_nPic, 5);
  EXPECT_TRUE(server.Alive());
  RunBaseScreen();
}

}  // namespace
}  // namespace screentest
