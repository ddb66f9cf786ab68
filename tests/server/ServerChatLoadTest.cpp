// Chat under load: the server-wide line budget, and a reader too slow for the
// lines to everybody, over real connections.
#include <sys/socket.h>

#include "net/ChatRefusal.h"
#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {


class ChatBudgetTest : public ServerTest {
 protected:
  std::string Config() const override { return "world_chat_lines_per_s = 1\nchat_min_interval_ms = 0\n"; }
};

TEST_F(ChatBudgetTest, OverTheServersBudgetALineIsRefusedAsTooFastAndCostsNothing) {
  auto a = Connect(), b = Connect(), listener = Connect();
  ASSERT_GT(a->Play("first", "password", "First"), 0);
  ASSERT_GT(b->Play("second", "password", "Second"), 0);
  ASSERT_GT(listener->Play("hearer", "password", "Hearer"), 0);
  // Two roles, each well within its own interval, at once: the budget holds one line.
  a->Chat("one");
  b->Chat("two");
  int accepted = 0, refused = 0;
  for (GameClient* speaker : {a.get(), b.get()}) {
    const auto got = UpToProbe(*speaker);
    accepted += Count(got, MSG_STOC_Player_Gold);
    for (const auto& answer : got)
      if (answer.id == MSG_STOC_Chat_Error) {
        ++refused;
        EXPECT_EQ(answer.firstInt(), kChatTooFast);
      }
  }
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(refused, 1);
  ASSERT_TRUE(listener->Until(MSG_STOC_Chat));
  EXPECT_EQ(Count(UpToProbe(*listener), MSG_STOC_Chat), 0) << "only the accepted line is heard";
}

class SlowReaderTest : public ServerTest {
 protected:
  std::string Config() const override {
    return "max_output_bytes = 4096\nchat_min_interval_ms = 0\nchat_gold_cost = 0\nworld_chat_lines_per_s = 1000000\n";
  }
};

TEST_F(SlowReaderTest, AReaderThatFallsBehindLosesChatLinesNotItsConnectionOrItsAnswers) {
  auto reader = Connect();
  ASSERT_GT(reader->Play("slow", "password", "Slow"), 0);
  const int small = 4096;
  setsockopt(reader->Fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  auto speaker = Connect();
  ASSERT_GT(speaker->Play("fast", "password", "Fast"), 0);

  // The reader reads nothing until the server has had to drop lines for it.
  const std::string droppedLine = "lines to everybody are dropped";
  int sent = 0;
  while (sent < 60000 && server_->LogText().find(droppedLine) == std::string::npos) {
    // In rounds whose answers fit the speaker's own small output limit.
    for (int i = 0; i < 40; ++i) speaker->Chat("a line that fills the slow reader's buffers");
    sent += 40;
    ASSERT_EQ(Count(UpToProbe(*speaker), MSG_STOC_Player_Gold), 40) << "the speaker reads its answers";
  }
  ASSERT_TRUE(server_->WaitForLog(droppedLine)) << sent << " lines sent";

  // Its own answer comes at once, ahead of the lines still waiting for it.
  const auto first = UpToProbe(*reader, std::chrono::seconds(20));
  ASSERT_FALSE(first.empty()) << "the reader's answer";
  int heard = Count(first, MSG_STOC_Chat);
  // It reads on; once its queue has room, a marker line reaches it again.
  bool marked = false;
  for (int k = 0; k < 20 && !marked; ++k) {
    speaker->Chat("marker");
    ++sent;
    ASSERT_TRUE(speaker->Until(MSG_STOC_Player_Gold));
    while (auto a = reader->Next(std::chrono::seconds(1))) {
      if (a->id != MSG_STOC_Chat) continue;
      ++heard;
      auto r = a->reader();
      for (int i = 0; i < 4; ++i) r.i32();
      r.bytes(32);
      if (FixedText(r.bytes(64)) == "marker") {
        marked = true;
        break;
      }
    }
  }
  ASSERT_TRUE(marked);
  EXPECT_FALSE(reader->Closed());
  reader->Close();
  ASSERT_TRUE(server_->WaitForLog("lines to everybody dropped for it"));
  const std::string log = server_->LogText();
  const auto at = log.rfind(" lines to everybody dropped for it");
  const auto open = log.rfind('(', at);
  const int dropped = std::stoi(log.substr(open + 1, at - open - 1));
  EXPECT_GT(heard, 0);
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(heard + dropped, sent) << "every line either arrived once or was counted as dropped";
  EXPECT_EQ(log.find("output buffer over its limit"), std::string::npos);
  EXPECT_EQ(log.find(droppedLine), log.rfind(droppedLine)) << "logged once";
}

}  // namespace
}  // namespace lwtest
