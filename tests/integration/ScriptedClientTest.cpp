// The scripted client helper itself, on the real program: answers are read
// up to their closing line, an error ends the program with status 1, and a
// command after the end is refused at once instead of waiting.
#include <gtest/gtest.h>

#include "tests/support/game/ClientAssets.h"
#include "tests/support/game/ScriptedClient.h"

namespace integ {
namespace {

TEST(ScriptedClientTest, AnswersErrorsAndTheEndOfTheProgram) {
  lwtest::TempDir data("lw-client");
  lwtest::ScriptedClient client({LW_TEST_ASSET_DIR, data.Path(), "helper-device", {}});
  ASSERT_TRUE(client.Start());
  const lwtest::ScriptReply texts = client.Run("texts");
  ASSERT_TRUE(texts.ok) << texts.Joined();
  EXPECT_TRUE(client.Run("wait 0.1").ok);
  // A line break would smuggle in a second command: refused, nothing sent.
  EXPECT_FALSE(client.Run("wait 0.1\nquit").ok);
  EXPECT_TRUE(client.Run("wait 0.1").ok);

  const lwtest::ScriptReply bad = client.Run("fly 1 2");
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.error.empty());
  EXPECT_EQ(client.WaitExit(), 1);
  EXPECT_FALSE(client.Alive());
  const lwtest::ScriptReply after = client.Run("texts", std::chrono::seconds(1));
  EXPECT_FALSE(after.ok);
}

TEST(ScriptedClientTest, PointServerListRewritesEveryPortOnly) {
  const std::string xml =
      "<serverlist><servernumber>2</servernumber><server01_ip>127.0.0.1</server01_ip>"
      "<server01_port>47120</server01_port><server02_port> 9 </server02_port></serverlist>";
  EXPECT_EQ(lwtest::PointServerList(xml, 40001),
            "<serverlist><servernumber>2</servernumber><server01_ip>127.0.0.1</server01_ip>"
            "<server01_port>40001</server01_port><server02_port>40001</server02_port></serverlist>");
}

}  // namespace
}  // namespace integ
