// Chat between two players through the real server: the lines a second
// player says reach the first player's main-screen log, in Latin and in
// Chinese. The client has no chat screen yet, so the second player speaks
// from a test connection that plays as a client would. A line sent sooner
// than the server allows is refused as too fast.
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

class ChatLimitTest : public IntegrationTest {
 protected:
  ChatLimitTest()
      : IntegrationTest("start_gold = 153\nchat_gold_cost = 1\nchat_min_interval_ms = 600000\n"
                        "announcement = Integration notice\n") {}
};

// A line sent sooner than the server allows is refused as too fast (not as
// no gold, with 152 gold left) and leaves the sender's log.
TEST_F(ChatLimitTest, ALineTooSoonIsRefusedAsTooFastAndLeavesTheLog) {
  Player p("chat-limit-device");
  ASSERT_TRUE(IntoWorld(p, "Hasty"));
  ASSERT_TRUE(p.Do("tap-text " + T("btn_chat")));
  ASSERT_TRUE(p.Expect(T("btn_send")));
  const std::string own = "[" + T("text_chat") + "]:";
  ASSERT_TRUE(p.Say("first line"));
  ASSERT_TRUE(p.ExpectLine(own + "first line"));
  ASSERT_TRUE(p.Say("second line"));
  ASSERT_TRUE(p.CloseTip(T("tip_chat_fast")));
  EXPECT_FALSE(p.Shows(own + "second line")) << "nobody received it";
  EXPECT_TRUE(p.Shows(own + "first line"));
  EXPECT_FALSE(p.Shows(T("tip_chat_error")));
  EXPECT_EQ(p.Quit(), 0);
}

}  // namespace
}  // namespace integ
