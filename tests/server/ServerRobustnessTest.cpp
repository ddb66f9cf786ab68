// What a misbehaving peer can and cannot do, the command line, and durability.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <random>

#include "tests/server/ServerFixture.h"

namespace lwtest {
namespace {

// Drives a real server process through test clients and checks that bad input, a stalled reader, a
// kill or a stop signal does no more damage than it should. The connection tests log a role in
// with Play where a session is needed, send requests whole, cut up or malformed, and read the
// answers back in order. Frame builds the frames an ordinary client would not send. Several tests
// finish with another client or a harmless connect request, because a refusal proves little unless
// the server still answers afterwards. The command line test at the end needs no running server.
class RobustnessTest : public ServerTest {
 protected:
  // With a limit this small, the peer that does not read reaches it after a moderate number of
  // answers. The other tests run under it too, so they have to read their answers as they go.
  std::string Config() const override { return "max_output_bytes = 8192\n"; }

  // A hand-made frame: header with `length` in the length field, then `body`
  // scrambled the way the client does.
  static std::vector<uint8_t> Frame(int length, std::span<const uint8_t> body) {
    // The buffer is sized from the body and not from `length`, so the two can disagree: Frame(20,
    // body) claims 20 bytes but still carries the full 32-byte header and the body.
    std::vector<uint8_t> f(32 + body.size(), 0);
    const uint16_t l = static_cast<uint16_t>(length), base = 1;
    std::memcpy(&f[2], &l, 2);
    std::memcpy(&f[4], &base, 2);
    if (!body.empty()) std::memcpy(f.data() + 32, body.data(), body.size());
    // Bytes 0 to 5 stay plain because the key comes from the length and base stored there. It is
    // the length less the base of 1, so a frame claiming 36 bytes is scrambled with 35.
    NFX_EnCode(std::span<uint8_t>(f.data() + 6, f.size() - 6), length - 1);
    return f;
  }
};

// The bystander is logged in before the first bad frame goes out, so it lives through the whole
// series. Each bad frame gets a connection of its own, since the server is expected to close it.
TEST_F(RobustnessTest, MalformedFramesCloseOnlyThatConnection) {
  auto bystander = Connect();
  ASSERT_GT(bystander->Play("calm", "password", "Calm"), 0);

  // A readable login, so that in the cases with a wrong length the header is the one thing at
  // fault.
  const srv::BodyWriter goodLogin = TwoTexts(MSG_CTOS_UserLogOn, "calm", "password");
  srv::BodyWriter lyingLength(MSG_CTOS_UserLogOn);
  lyingLength.i32(500).i32(4).bytes("abcd");  // announces more than it holds
  srv::BodyWriter negativeLength(MSG_CTOS_Chat);
  // A negative length tests the lower bound: a reader that merely compared it with the bytes left
  // would find -8 small enough.
  negativeLength.i32(-8);
  srv::BodyWriter shortCreate(MSG_CTOS_Player_Create_Info);
  shortCreate.i32(1).i32(0);
  const std::vector<uint8_t> empty;
  const std::vector<uint8_t> threeBytes = {1, 2, 3};
  // The first three cases fail on the header's length. The rest claim exactly the bytes they send,
  // so the fault shows later, when the id or the fields are read: 35 leaves three bytes after the
  // header, one short of a 4-byte id.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"length below 32", Frame(20, goodLogin.body())},
      {"length above 1000", Frame(1001, goodLogin.body())},
      {"length zero", Frame(0, empty)},
      {"no message id", Frame(32, empty)},
      {"id cut short", Frame(35, threeBytes)},
      {"text longer than the body", Frame(32 + static_cast<int>(lyingLength.body().size()), lyingLength.body())},
      {"negative text length", Frame(32 + static_cast<int>(negativeLength.body().size()), negativeLength.body())},
      {"truncated role creation", Frame(32 + static_cast<int>(shortCreate.body().size()), shortCreate.body())},
  };
  for (const auto& k : cases) {
    auto c = Connect();
    ASSERT_TRUE(c->SendRaw(k.bytes));
    EXPECT_TRUE(c->ServerClosed()) << k.what;
  }
  // A closed connection does not tell which check closed it; the two log texts show that both the
  // frame check and the body check were reached.
  EXPECT_TRUE(server_->WaitForLog("frame length out of range"));
  EXPECT_TRUE(server_->WaitForLog("cannot be read"));

  // The well-behaved client never noticed.
  bystander->Chat("still here");
  EXPECT_TRUE(bystander->Until(MSG_STOC_Player_Gold));
}

TEST_F(RobustnessTest, RandomBodiesForEveryRequestNeverCrashTheServer) {
  const uint32_t ids[] = {910002, 910006, 910007, 910009, 910011, 920101, 920103, 920106, 920111, 920116, 920119,
                          920121, 920124, 920128, 920132, 920133, 920140, 920144, 920146, 920149, 920151, 920152,
                          920155, 920157, 920160, 920162, 920164, 920165, 920171, 920173, 920176, 920178, 920183,
                          920185, 920187, 920188, 920190, 920192, 920195, 920196, 920198, 920199, 7};
  // The seed is fixed and the standard defines this generator's output, so a failing run can be
  // repeated with the same bodies.
  std::mt19937 rng(20261222);
  auto c = Connect();
  ASSERT_GT(c->Play("fuzzed", "password", "Fuzzed"), 0);
  int reconnects = 0;
  for (int i = 0; i < 600; ++i) {
    srv::BodyWriter w(ids[rng() % std::size(ids)]);
    // At most 47 pieces of up to 4 bytes make 188 bytes, far below the frame limit of 1000, so the
    // bodies get past the length check and reach the code that reads them.
    const int n = static_cast<int>(rng() % 48);
    for (int k = 0; k < n; ++k) {
      // Small numbers often, so lengths sometimes fit and a handler runs.
      if (rng() % 2) w.i32(static_cast<int32_t>(rng() % 12) - 2);
      else w.u8(static_cast<uint8_t>(rng()));
    }
    const bool sent = c->Send(w);
    // Reads until 2 ms pass without an answer. Unread answers would pile up against the 8192-byte
    // limit, and the server would then drop the client for that and not for its body.
    while (c->Next(std::chrono::milliseconds(2))) {
    }
    // A body that cannot be read costs the connection. The client then comes back with a device
    // login and enters the game, so that later bodies meet a session in play and not just the
    // refusals given before login.
    if (!sent || c->Closed()) {
      ++reconnects;
      ASSERT_TRUE(c->Connect(server_->Port()));
      c->DeviceLogin("fuzz-device");
      c->Next();
      c->Enter();
    }
  }
  ASSERT_TRUE(server_->Alive());
  // Without at least one lost connection the run would not have exercised the unreadable path at
  // all.
  EXPECT_GT(reconnects, 0) << "some bodies were unreadable";
  auto probe = Connect();
  probe->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
  EXPECT_EQ(ResultOf(*probe, MSG_STOC_AddGameConnect_Result), 1) << "still serving after " << reconnects << " reconnects";
}

TEST_F(RobustnessTest, FramesSplitAndBatchedAreAllAnswered) {
  auto c = Connect();
  std::vector<uint8_t> all;
  for (int i = 0; i < 20; ++i) {
    SFrame f;
    ASSERT_TRUE(BuildFrame(srv::BodyWriter(MSG_CTOS_ADDGameConnect).body(), true, f));
    all.insert(all.end(), f.Bytes().begin(), f.Bytes().end());
  }
  // A header alone is 32 bytes, so pieces of 7 cannot hold a whole frame, and the server has to
  // keep partial input between reads. The min shortens the last piece to what is left.
  for (size_t off = 0; off < all.size(); off += 7) {  // in pieces that cut every frame
    ASSERT_TRUE(c->SendRaw(std::span<const uint8_t>(all).subspan(off, std::min<size_t>(7, all.size() - off))));
    // Pauses after every tenth piece, 70 bytes, so that some pieces arrive apart while others may
    // be read together.
    if (off % 70 == 0) usleep(1000);
  }
  for (int i = 0; i < 20; ++i) {
    auto a = c->Next();
    ASSERT_TRUE(a) << i;
    EXPECT_EQ(a->id, MSG_STOC_AddGameConnect_Result);
    EXPECT_EQ(a->firstInt(), 1);
  }
}

TEST_F(RobustnessTest, RequestsBeforeLoginAreRefused) {
  auto c = Connect();
  struct Case {
    srv::BodyWriter request;
    uint32_t refusal;
    // INT32_MIN marks a refusal whose code is not compared; just its id is checked.
    int32_t code;
  } cases[] = {
      {OneText(MSG_CTOS_Chat, "hi"), MSG_STOC_Chat_Error, INT32_MIN},
      {srv::BodyWriter(MSG_CTOS_Map_Search), MSG_STOC_Map_Search_Error, -2},
      {[] { srv::BodyWriter w(MSG_CTOS_Move); w.i32(3); return w; }(), MSG_STOC_Player_Move, -1},
      {[] { srv::BodyWriter w(MSG_CTOS_Item_User); w.i32(0); return w; }(), MSG_STOC_Item_User, 0},
      {[] { srv::BodyWriter w(MSG_CTOS_Buy_Shop); w.i32(1); return w; }(), MSG_STOC_Buy_Shop_Result, 0},
      {OneText(MSG_CTOS_Libao, "CODE"), MSG_STOC_Libao_Error, -2},
      {TwoTexts(MSG_CTOS_Login_JY, "a", "b"), MSG_STOC_Login_JY_Error, -1},
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(c->Send(k.request));
    // Takes the very next answer, so a refusal must come first and nothing may be left over from
    // the request before it.
    auto a = c->Next();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->id, k.refusal);
    if (k.code != INT32_MIN) {
      EXPECT_EQ(a->firstInt(), k.code);
    }
  }
}

TEST_F(RobustnessTest, LaterRequestsGetTheirRefusalAndNeverCrash) {
  auto c = Connect();
  ASSERT_GT(c->Play("later", "password", "Later"), 0);
  auto w1 = [](uint32_t id, int32_t v) {
    srv::BodyWriter w(id);
    w.i32(v);
    return w;
  };
  struct Case {
    srv::BodyWriter request;
    uint32_t refusal;  // 0: none expected
  } cases[] = {
      {srv::BodyWriter(MSG_CTOS_Touch_Item_Pick), MSG_STOC_Touch_Item_Pick_Result},
      {srv::BodyWriter(MSG_CTOS_Touch_Attack), MSG_STOC_Attack_Player_Error},
      {srv::BodyWriter(MSG_CTOS_Revive), MSG_STOC_Revive_Result},
      {[] { srv::BodyWriter w(MSG_CTOS_Item_Del); w.i32(0).i32(1).i32(1); return w; }(), MSG_STOC_Item_Del_Error},
      {w1(MSG_CTOS_Equip_Culture, 0), MSG_STOC_Equip_Culture},
      {[] { srv::BodyWriter w(MSG_CTOS_Equip_Syn); w.i32(1).i32(2); return w; }(), MSG_STOC_Equip_Syn_Result},
      {[] { srv::BodyWriter w(MSG_CTOS_Rank); w.i32(0).i32(0); return w; }(), MSG_STOC_Rank},
      {srv::BodyWriter(MSG_CTOS_Player_Dead_Forever), MSG_STOC_Player_Dead_Forever},
      {OneText(MSG_CTOS_Buy_Gold, "wpay.unknown"), MSG_STOC_IAP_Error},
      {srv::BodyWriter(MSG_CTOS_Get_Gold_OneDay), MSG_STOC_Get_Gold_OneDay},
      {w1(MSG_CTOS_Attack_List, 1), MSG_STOC_Attack_List_End},
      {w1(MSG_CTOS_WX_Send, 2), MSG_STOC_WX_Add_Gold},
      {OneText(MSG_CTOS_Promote_Bind, "x"), MSG_STOC_Promote_Bind_Result},
      {srv::BodyWriter(MSG_CTOS_Bag_AddNub), MSG_STOC_Bag_AddNub},
      {srv::BodyWriter(123456), 0},  // unknown id: ignored
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(c->Send(k.request));
    // The connect request marks the end of the answers. Until collects everything up to its
    // result, so a refused request gives two answers and an ignored one gives just the marker,
    // without waiting for a timeout to prove silence.
    c->Send(srv::BodyWriter(MSG_CTOS_ADDGameConnect));
    auto got = c->Until(MSG_STOC_AddGameConnect_Result);
    ASSERT_TRUE(got) << "no answer after request " << k.refusal;
    if (k.refusal) {
      ASSERT_EQ(got->size(), 2u);
      EXPECT_EQ(got->front().id, k.refusal);
    } else {
      EXPECT_EQ(got->size(), 1u);
    }
  }
  auto rank = [&] {
    srv::BodyWriter w(MSG_CTOS_Rank);
    w.i32(0).i32(0);  // the kill list: a new role is under the survival list's hour
    c->Send(w);
    return c->Until(MSG_STOC_Rank);
  }();
  ASSERT_TRUE(rank);
  // The page is read field by field in its sent order: list, row count, then name, state and value
  // for the row, and a one-byte flag at the end.
  auto r = rank->back().reader();
  EXPECT_EQ(r.i32(), 0);
  EXPECT_EQ(r.i32(), 1) << "the only role";
  EXPECT_EQ(FixedText(r.bytes(32)), "Later");
  r.i32(), r.i32();
  const auto complete = r.bytes(1);
  ASSERT_EQ(complete.size(), 1u);
  EXPECT_EQ(complete[0], 1) << "marked complete";
}

TEST_F(RobustnessTest, APeerThatDoesNotReadIsDropped) {
  auto reader = Connect();
  ASSERT_GT(reader->Play("reader", "password", "Reader"), 0);
  auto stuck = Connect();
  int buf = 4096;
  // A small receive buffer in the kernel takes in fewer unread answers, so they back up sooner
  // into the server's own output buffer, the one that has the limit.
  setsockopt(stuck->Fd(), SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
  // Many small requests, each answered, and never a read: the answers pile up.
  std::vector<uint8_t> burst;
  SFrame f;
  BuildFrame(srv::BodyWriter(MSG_CTOS_ADDGameConnect).body(), true, f);
  for (int i = 0; i < 200; ++i) burst.insert(burst.end(), f.Bytes().begin(), f.Bytes().end());
  // The bytes may all fit in the kernel's buffers before the server has read
  // them, so the drop can come after the last send: wait for it.
  for (int round = 0; round < 400; ++round) {
    // Sending fails once the server has closed the connection, which ends the loop early.
    // Otherwise it stops on the log line, or after 400 rounds of 200 requests.
    if (!stuck->SendRaw(burst)) break;
    if (server_->LogText().find("output buffer over its limit") != std::string::npos) break;
  }
  EXPECT_TRUE(server_->WaitForLog("output buffer over its limit", std::chrono::seconds(10)));
  reader->Send(srv::BodyWriter(MSG_CTOS_Scene_Player_Nub));
  EXPECT_TRUE(reader->Until(MSG_STOC_Scene_Player_Nub)) << "the others are still served";
}

TEST_F(RobustnessTest, AnsweredStateSurvivesKillNine) {
  auto c = Connect();
  const int64_t role = c->Play("durable", "password", "Durable");
  ASSERT_GT(role, 0);
  c->SetState(2);  // written without an answer
  c->Chat("paid");  // answered with the new gold
  // The kill must wait for this answer: from here on the client has been told its new gold, so
  // losing it would break a promise. The state change was sent earlier on the same connection.
  ASSERT_TRUE(c->Until(MSG_STOC_Player_Gold));
  server_->Kill();  // at once, no orderly shutdown
  c->Close();

  ASSERT_TRUE(server_->Start()) << server_->LogText();
  auto again = Connect();
  again->Login("durable", "password");
  EXPECT_EQ(ResultOf(*again, MSG_STOC_UserLogOn_Result), role);
  again->Enter();
  auto got = again->Until(MSG_STOC_Player_EnterGame);
  ASSERT_TRUE(got);
  auto r = got->front().reader();
  r.u32();
  EXPECT_EQ(FixedText(r.bytes(32)), "Durable");
  r.i32();
  // A new role has 100 gold and the one chat line cost 1, which leaves 99. The field skipped above
  // is not compared.
  EXPECT_EQ(r.u32(), 99u) << "the gold the answer reported";
}

TEST_F(RobustnessTest, StopsCleanlyOnSigterm) {
  auto c = Connect();
  ASSERT_GT(c->Play("stopper", "password", "Stopper"), 0);
  EXPECT_EQ(server_->Stop(), 0);
  // The client sees the connection end as well, so the exit status of 0 is not the sole sign of an
  // orderly stop.
  EXPECT_TRUE(c->ServerClosed());
  EXPECT_NE(server_->LogText().find("stopping on signal"), std::string::npos);
}

TEST(ServerCommandLine, BadOptionsGiveUsageAndExitTwo) {
  // Apart from the missing options at the start, each case has one fault: a port above 65535, a
  // port that is no number, an unknown option, an option without its value, or a config file that
  // does not exist. Port 0 asks the system for a free port, so it is not itself an error.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--port", "1"},
      {"--db", "/tmp/x.db"},
      {"--port", "70000", "--db", "/tmp/x.db"},
      {"--port", "abc", "--db", "/tmp/x.db"},
      {"--port", "0", "--db", "/tmp/x.db", "--frobnicate", "1"},
      {"--port", "0", "--db", "/tmp/x.db", "--config"},
      {"--port", "0", "--db", "/tmp/x.db", "--config", "/nonexistent/lw.conf"},
  };
  for (const auto& args : cases) {
    std::string err;
    // back() on an empty list is undefined, hence the test for the case without arguments.
    EXPECT_EQ(RunServerOnce(args, &err), 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(err.find("usage: lastwords-server"), std::string::npos);
  }
}

}  // namespace
}  // namespace lwtest
