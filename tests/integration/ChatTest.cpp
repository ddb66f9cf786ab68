// Chat between two players through the real server: the lines a second
// player says reach the first player's main-screen log, in Latin and in
// Chinese. The client has no chat screen yet, so the second player speaks
// from a test connection that plays as a client would.
#include <algorithm>

#include "tests/integration/IntegrationFixture.h"
#include "tests/support/game/GameClient.h"

namespace integ {
namespace {

class ChatTest : public IntegrationTest {};

TEST_F(ChatTest, AnotherPlayersLinesReachTheMainScreenLog) {
  Player p("chat-device-1");
  ASSERT_TRUE(IntoWorld(p, "Listener"));

  lwtest::GameClient speaker;
  ASSERT_TRUE(speaker.Connect(m_Server.Port()));
  ASSERT_GT(speaker.Play("speaker@mail", "speaker-pass", "Speaker"), 0);
  ASSERT_TRUE(speaker.Chat("hello island"));
  ASSERT_TRUE(p.Expect("[Speaker]:[hello island]"));
  ASSERT_TRUE(speaker.Chat("你好，孤岛"));
  ASSERT_TRUE(p.Expect("[Speaker]:[你好，孤岛]"));
  // Both lines stay in the log, the newer one drawn after the older.
  const auto texts = p.C().Texts();
  const auto first = std::find(texts.begin(), texts.end(), "[Speaker]:[hello island]");
  const auto second = std::find(texts.begin(), texts.end(), "[Speaker]:[你好，孤岛]");
  ASSERT_NE(first, texts.end());
  ASSERT_NE(second, texts.end());
  EXPECT_LT(first, second);
  EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
}  // namespace integ
